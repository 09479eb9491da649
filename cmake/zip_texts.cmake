# The texts of the Windows and MS-DOS zips, made in the build folder: the
# manual page rendered as text with groff, as it reads on that system (the
# page's register `register`, windows or msdos), and the README, copied from
# `readme_source`, both with CR LF line ends (cmake/crlf.cmake). Sets `out`
# to the two files, the manual page first.
function(gpa_zip_texts system register manual readme readme_source out)
  find_program(GPA_GROFF groff DOC "groff, which renders the manual page as text for the zip")
  if(NOT GPA_GROFF)
    message(FATAL_ERROR "The ${system} zip holds the manual page as text, made with groff, which "
                        "was not found (Debian: groff-base).")
  endif()
  set(manual_text ${CMAKE_BINARY_DIR}/${manual})
  set(readme_text ${CMAKE_BINARY_DIR}/${readme})
  set(crlf ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake)
  add_custom_command(OUTPUT ${manual_text}
                     COMMAND sh -c "'${GPA_GROFF}' -man -r${register}=1 -Tascii -P-c -P-b -P-u '${PROJECT_SOURCE_DIR}/man/gpa.1' >'${manual_text}.lf'"
                     COMMAND ${CMAKE_COMMAND} -DIN=${manual_text}.lf -DOUT=${manual_text} -P ${crlf}
                     DEPENDS ${PROJECT_SOURCE_DIR}/man/gpa.1 ${crlf}
                     COMMENT "Rendering the manual page as text"
                     VERBATIM)
  add_custom_command(OUTPUT ${readme_text}
                     COMMAND ${CMAKE_COMMAND} -DIN=${readme_source} -DOUT=${readme_text} -P ${crlf}
                     DEPENDS ${readme_source} ${crlf}
                     VERBATIM)
  set(${out} ${manual_text} ${readme_text} PARENT_SCOPE)
endfunction()
