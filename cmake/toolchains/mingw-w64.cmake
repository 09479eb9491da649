# Cross-compiles gpa.exe for 64-bit Windows with Debian's mingw-w64 compilers
# (package g++-mingw-w64-x86-64-posix):
#
#   cmake -S . -B build-windows --toolchain cmake/toolchains/mingw-w64.cmake
#   cmake --build build-windows -j
#
# The posix-threads variant is the one whose C++ library has std::thread,
# which GoogleTest and the tests use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(gpa_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${gpa_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${gpa_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${gpa_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${gpa_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
