# Installs the program and its manual page, and packs the same files as a
# Debian package: `cmake --install <build> --prefix DIR` gives DIR/bin/gpa and
# DIR/share/man/man1/gpa.1; `cpack -G DEB` in the build directory gives a
# package with usr/bin/gpa and usr/share/man/man1/gpa.1.
include(GNUInstallDirs)

install(TARGETS gpa RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/gpa.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME gpa)
set(CPACK_PACKAGE_VENDOR "gpa maintainers")
set(CPACK_PACKAGE_CONTACT "gpa maintainers <gpa@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep course results and work out a grade point average")
set(CPACK_PACKAGE_DESCRIPTION "An interactive console program that records each course's \
hours and grade points in three small text files in the current directory and works out a \
grade point average from totals the user types.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries a dynamically linked program needs; a static one needs none.
find_program(GPA_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(GPA_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
