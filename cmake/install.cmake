# Installs the program and its manual page, and packs the same files as a
# Debian package: `cmake --install <build> --prefix DIR` gives DIR/bin/gpa and
# DIR/share/man/man1/gpa.1; `cpack -G DEB` in the build directory gives a
# package with usr/bin/gpa and usr/share/man/man1/gpa.1.
#
# The Windows build packs a zip instead (`cpack -G ZIP`): gpa.exe, README.md,
# LICENSE when there is one, and the manual page as plain text, gpa.txt,
# rendered at build time with groff (Debian: groff-base).
include(GNUInstallDirs)

if(WIN32)
  find_program(GPA_GROFF groff DOC "groff, which renders the manual page as text for the zip")
  if(NOT GPA_GROFF)
    message(FATAL_ERROR "The Windows zip holds the manual page as text, made with groff, which was not "
                        "found (Debian: groff-base).")
  endif()
  set(manual_text ${CMAKE_BINARY_DIR}/gpa.txt)
  add_custom_command(OUTPUT ${manual_text}
                     COMMAND sh -c "'${GPA_GROFF}' -man -Tascii -P-c -P-b -P-u '${PROJECT_SOURCE_DIR}/man/gpa.1' >'${manual_text}'"
                     DEPENDS ${PROJECT_SOURCE_DIR}/man/gpa.1
                     COMMENT "Rendering the manual page as text"
                     VERBATIM)
  add_custom_target(manual_text ALL DEPENDS ${manual_text})
  install(TARGETS gpa RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${manual_text} DESTINATION .)
  if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME gpa-${PROJECT_VERSION}-windows-x86_64)
else()
  install(TARGETS gpa RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/gpa.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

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
