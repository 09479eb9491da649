# Stops a configure that would find no C++ compiler or no build tool before
# project() runs, with the packages to install. Without this, CMake writes a
# cache with the compiler NOTFOUND and empty build-type flags, which a later
# configure keeps even once the compiler is there: the Release build then
# compiles without -O3 -DNDEBUG until the build folder is removed.
#
# Included before project(); it looks only where CMake itself would look and
# leaves nothing in the cache. A compiler named by CXX, by
# -DCMAKE_CXX_COMPILER or by a toolchain file is taken as given.
function(gpa_check_tools)
  if(NOT CMAKE_CXX_COMPILER AND NOT DEFINED ENV{CXX} AND NOT CMAKE_TOOLCHAIN_FILE)
    find_program(gpa_cxx_compiler NAMES c++ g++ clang++ CC)
    set(found "${gpa_cxx_compiler}")
    unset(gpa_cxx_compiler CACHE)
    if(NOT found)
      message(FATAL_ERROR "No C++ compiler was found. Install one (Debian and Ubuntu: g++; Fedora: "
                          "gcc-c++) or name it with CXX=..., then configure again.")
    endif()
  endif()
  if(CMAKE_GENERATOR MATCHES "Makefiles" AND NOT CMAKE_MAKE_PROGRAM)
    find_program(gpa_make_program NAMES gmake make)
    set(found "${gpa_make_program}")
    unset(gpa_make_program CACHE)
    if(NOT found)
      message(FATAL_ERROR "No make program was found for the \"${CMAKE_GENERATOR}\" generator. "
                          "Install it (Debian and Ubuntu: make) or choose another generator with -G, "
                          "then configure again.")
    endif()
  endif()
endfunction()
gpa_check_tools()
