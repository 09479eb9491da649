# `cpack -G ZIP` in the MS-DOS build folder: gpa-VERSION-msdos.zip, holding
# GPA.EXE, README.TXT (the README), GPA.TXT (the manual page rendered with
# groff, its examples typed at a DOS prompt) and LICENSE.TXT when there is a
# licence, the texts with CR LF line ends.
# Included by cmake/install.cmake.
include(${PROJECT_SOURCE_DIR}/cmake/zip_texts.cmake)
gpa_zip_texts(MS-DOS msdos GPA.TXT README.TXT texts)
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
set(CPACK_PACKAGE_FILE_NAME gpa-${PROJECT_VERSION}-msdos)
# DOS reads no folder's long name: the files lie at the top of the zip.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# objcopy's flat program has nothing a strip could take.
set(CPACK_STRIP_FILES OFF)
include(CPack)
