# Installs the program, its manual page and its licence, and packs a Debian
# package laid out the way Debian's own are.
#
# `cmake --install <build> --prefix DIR` gives DIR/bin/gpa (as built, static
# by default), DIR/share/man/man1/gpa.1 and DIR/share/doc/gpa/LICENSE.
#
# `cpack -G DEB` in the build directory packs the install component `Debian`
# only, which no plain install includes: usr/bin/gpa linked dynamically (its
# Depends come from dpkg-shlibdeps), usr/share/man/man1/gpa.1.gz,
# usr/share/doc/gpa/changelog.gz and usr/share/doc/gpa/copyright.
#
# The Windows build packs a zip instead (`cpack -G ZIP`): gpa.exe, README.txt
# (the README), LICENSE when there is one, and the manual page as plain text,
# gpa.txt, rendered at build time with groff (Debian: groff-base) with its
# examples for a Windows console; the two texts with CR LF line ends.
include(GNUInstallDirs)

if(EMSCRIPTEN)
  # The page is a folder of static files: installed into a prefix, it is
  # published (`cmake --install build-web --prefix /var/www/gpa`).
  install(DIRECTORY ${PROJECT_BINARY_DIR}/page/ DESTINATION .)
  return()
endif()

if(GPA_MSDOS)
  # The MS-DOS zip: GPA.EXE, README.TXT and GPA.TXT, 8.3 names in capitals,
  # the texts with CR LF and the manual's examples typed at a DOS prompt.
  include(${PROJECT_SOURCE_DIR}/cmake/msdos_package.cmake)
  return()
endif()

if(WIN32)
  # The manual page as text with its examples typed at a Windows console, and
  # the README as README.txt, both with CR LF line ends.
  include(${PROJECT_SOURCE_DIR}/cmake/zip_texts.cmake)
  gpa_zip_texts(Windows windows gpa.txt README.txt ${PROJECT_SOURCE_DIR}/README.md texts)
  add_custom_target(windows_texts ALL DEPENDS ${texts})
  install(TARGETS gpa RUNTIME DESTINATION .)
  install(FILES ${texts} DESTINATION .)
  if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
  endif()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME gpa-${PROJECT_VERSION}-windows-x86_64)
else()
  set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  install(TARGETS gpa RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/gpa.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME gpa)
set(CPACK_PACKAGE_VENDOR "the gpa authors")
set(CPACK_PACKAGE_CONTACT "gpa project <maintainers@gpa.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep course results and work out a grade point average")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_program(GPA_GZIP gzip)
  if(NOT GPA_GZIP)
    message(STATUS "gzip not found: no Debian package")
  endif()
endif()
if(NOT GPA_GZIP)
  include(CPack)
  return()
endif()

# The package's own files, made in <build>/debian.
set(deb_dir ${PROJECT_BINARY_DIR}/debian)

# The changelog of a native package; its newest entry must be this version.
set(deb_changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${deb_changelog} ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${deb_changelog} newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^gpa \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "${deb_changelog} does not start with an entry for gpa ${PROJECT_VERSION}")
endif()

# The copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE (from "Permission" on): each line behind one space, an
# empty line written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission" start)
string(SUBSTRING "${licence}" ${start} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(CONFIGURE OUTPUT ${deb_dir}/copyright @ONLY CONTENT "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: gpa

Files: *
Copyright: 2026 the gpa authors
License: Expat
 ${licence}
")

# Compressed as Debian does it: best, and without the name and time stamp.
foreach(source IN ITEMS man/gpa.1 packaging/debian/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${deb_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${deb_dir}/${name}
    COMMAND ${GPA_GZIP} -9nf ${deb_dir}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
endforeach()
add_custom_target(gpa_deb_docs ALL DEPENDS ${deb_dir}/gpa.1.gz ${deb_dir}/changelog.gz)

# Debian wants its programs linked against the shared system libraries, so
# that a fix in one reaches every program; when the plain build is static, the
# package gets a dynamically linked build of its own.
if(GPA_STATIC AND NOT GPA_SANITIZE)
  add_executable(gpa_deb src/menu/main.cc)
  target_link_libraries(gpa_deb PRIVATE gpa_core gpa_warnings)
  # Resolved at start-up, so that the relocation table can be read-only.
  target_link_options(gpa_deb PRIVATE LINKER:-z,now)
  set_target_properties(gpa_deb PROPERTIES OUTPUT_NAME gpa RUNTIME_OUTPUT_DIRECTORY ${deb_dir})
  set(deb_program gpa_deb)
else()
  set(deb_program gpa)
endif()

install(TARGETS ${deb_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT Debian EXCLUDE_FROM_ALL)
install(FILES ${deb_dir}/gpa.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  COMPONENT Debian EXCLUDE_FROM_ALL)
install(FILES ${deb_dir}/changelog.gz ${deb_dir}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT Debian EXCLUDE_FROM_ALL)

# Lines of at most 80 columns, as Debian wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
An interactive console program that records each course's hours and grade
points in three small text files in the current directory and works out a
grade point average from totals the user types.")
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};gpa;Debian;/")

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The package's Depends, worked out from the libraries the program needs
# when cpack packs; cmake/package_tools.cmake stops cpack when the tools for
# that are missing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_tools.cmake)

include(CPack)
