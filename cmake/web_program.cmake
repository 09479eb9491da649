# The web build's own parts (emcmake, or cmake/toolchains/web.cmake): the
# program as a standalone gpa.wasm whose imports are the page's worker
# script's (src/platform/web/page.h), and the page, a folder of static files
# that any web server serves as they are: build-web/page/.
#
# libc++ 13 lacks std::bit_cast and the floating std::to_chars:
# src/platform/web/library_gaps.h declares them in every file, and the
# freestanding runtime (src/freestanding/) stands in for the second.
list(APPEND platform_sources src/platform/decimal_library.cc)
set(platform_uses gpa_freestanding)
add_compile_options(-include ${PROJECT_SOURCE_DIR}/src/platform/web/library_gaps.h -Os)

# The page's calls that may let the page's event loop run (page.h: "waits"):
# asyncify unwinds the program's stack there and winds it up again with the
# answer.
set(GPA_WEB_WAITING_CALLS
  gpa_page_read_input gpa_page_pause gpa_page_open gpa_page_lock gpa_page_names gpa_page_remove)

# xterm.js, from web/node_modules (`npm ci` in web/, as web/package-lock.json
# pins it).
set(GPA_XTERM_DIR ${PROJECT_SOURCE_DIR}/web/node_modules/@xterm/xterm CACHE PATH
  "The @xterm/xterm package whose xterm.js and xterm.css the page uses")
if(NOT EXISTS ${GPA_XTERM_DIR}/lib/xterm.js)
  message(FATAL_ERROR "No xterm.js in ${GPA_XTERM_DIR}: run `npm ci` in ${PROJECT_SOURCE_DIR}/web "
                      "(Debian: nodejs and npm), or name the package's folder with -DGPA_XTERM_DIR=...")
endif()

# Links `target` as page/gpa.wasm and puts the page's files beside it.
function(gpa_web_page target)
  set(page ${PROJECT_BINARY_DIR}/page)
  list(JOIN GPA_WEB_WAITING_CALLS "\",\"" waiting)
  # No JavaScript of emscripten's: the worker script is the page's own. A
  # fixed memory of 1 MiB holds the console's and the keyboard's buffers,
  # the stack and what asyncify saves of it.
  target_link_options(${target} PRIVATE
    -sSTANDALONE_WASM -sERROR_ON_UNDEFINED_SYMBOLS=0 -sASYNCIFY
    "-sASYNCIFY_IMPORTS=[\"${waiting}\"]"
    -sINITIAL_MEMORY=1048576 -sTOTAL_STACK=65536 -sALLOW_MEMORY_GROWTH=0
    -sEXPORTED_FUNCTIONS=[_gpa_async_data,_gpa_async_data_size]
)
  set_target_properties(${target} PROPERTIES SUFFIX .wasm RUNTIME_OUTPUT_DIRECTORY ${page})
  set(files
    ${PROJECT_SOURCE_DIR}/web/index.html
    ${PROJECT_SOURCE_DIR}/web/gpa.css
    ${PROJECT_SOURCE_DIR}/web/gpa.js
    ${PROJECT_SOURCE_DIR}/src/platform/web/gpa_worker.js
    ${GPA_XTERM_DIR}/lib/xterm.js
    ${GPA_XTERM_DIR}/css/xterm.css)
  set(copies "")
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${page}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${page}/${name}
                       DEPENDS ${file} VERBATIM)
    list(APPEND copies ${page}/${name})
  endforeach()
  add_custom_target(web_page ALL DEPENDS ${copies})
endfunction()
