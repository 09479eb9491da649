# `cpack -G ZIP` in the MS-DOS build folder: GPA100.ZIP for version 1.0.0, a
# name DOS can hold, holding GPA.EXE, README.TXT (packaging/msdos/README.TXT,
# written for DOS users), GPA.TXT (the manual page rendered with groff as it
# reads on DOS) and LICENSE.TXT when there is a licence, the texts with CR LF
# line ends (tests/platform/msdos/zip.sh checks them).
# Included by cmake/install.cmake.
include(${PROJECT_SOURCE_DIR}/cmake/zip_texts.cmake)
gpa_zip_texts(MS-DOS msdos GPA.TXT README.TXT ${PROJECT_SOURCE_DIR}/packaging/msdos/README.TXT texts)
# The licence too, which every copy carries, as LICENSE.TXT.
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  set(licence_text ${CMAKE_BINARY_DIR}/LICENSE.TXT)
  add_custom_command(OUTPUT ${licence_text}
                     COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/LICENSE -DOUT=${licence_text} -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
                     DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
                     VERBATIM)
  list(APPEND texts ${licence_text})
endif()
add_custom_target(msdos_texts ALL DEPENDS ${texts})
install(PROGRAMS ${PROJECT_BINARY_DIR}/gpa.exe DESTINATION . RENAME GPA.EXE)
install(FILES ${texts} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME gpa)
set(CPACK_PACKAGE_VENDOR "the gpa authors")
# GPA and the version's digits: at most 8 characters, and an extension of 3.
string(REPLACE "." "" version_digits "${PROJECT_VERSION}")
set(CPACK_PACKAGE_FILE_NAME GPA${version_digits})
string(LENGTH "${CPACK_PACKAGE_FILE_NAME}" name_length)
if(name_length GREATER 8)
  message(FATAL_ERROR "The MS-DOS zip's name ${CPACK_PACKAGE_FILE_NAME} is longer than DOS takes")
endif()
set(CPACK_ARCHIVE_FILE_EXTENSION ZIP)
# DOS reads no folder's long name: the files lie at the top of the zip.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# objcopy's flat program has nothing a strip could take.
set(CPACK_STRIP_FILES OFF)
include(CPack)
