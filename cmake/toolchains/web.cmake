# Builds the web page, build-web/page/, with Debian's emscripten: the program
# as gpa.wasm, run by the page's worker script, with the page and xterm.js
# (from web/node_modules: `npm ci` in web/ first) beside it:
#
#   cmake -S . -B build-web --toolchain cmake/toolchains/web.cmake
#   cmake --build build-web
#
# The same as `emcmake cmake -S . -B build-web`. No tests are built for the
# web: the end-to-end tests, built for this machine, run the page in a
# browser (GPA_TEST_PROGRAM and GPA_TEST_LAUNCHER, see web/README.md).
find_program(GPA_EM_CONFIG em-config)
set(emscripten_root /usr/share/emscripten)
if(GPA_EM_CONFIG)
  execute_process(COMMAND ${GPA_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscripten_root
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
set(GPA_TESTS OFF CACHE STRING "Build the tests: AUTO (when GoogleTest is there), ON or OFF")
