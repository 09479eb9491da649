# The coverage build (-DGPA_COVERAGE=ON): every object of the project counts
# its lines and branches for gcov, and each process that runs them adds its
# counts to the .gcda files beside the objects (gcovr reads them; .ci/run
# coverage builds, tests and reports). The program's own runs count too:
# GPA_COVERAGE makes its end write the counts, which _Exit would skip, except
# in a run under a file-size limit (a .gcda cut short would spoil the counts
# of every later run) and in one that a signal ends.
#
# A Debug build: at -O3 (Release) lines are merged, moved and dropped, and the
# counts no longer say which line of the source ran. The counters are updated
# atomically, since some tests run threads. It takes g++ (gcov reads the
# counts of its own version only) and a POSIX system, whose end is the one
# that writes them.
option(GPA_COVERAGE "Count lines and branches for gcov (a Debug build, for a coverage report)" OFF)
if(NOT GPA_COVERAGE)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "GPA_COVERAGE=ON takes g++, whose gcov reads the counts; this build's "
                      "compiler is ${CMAKE_CXX_COMPILER_ID}.")
endif()
if(WIN32 OR GPA_MSDOS)
  message(FATAL_ERROR "GPA_COVERAGE=ON is for a build on a POSIX system, whose end writes the counts.")
endif()
if(CMAKE_BUILD_TYPE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  message(STATUS "GPA_COVERAGE=ON: the build type is Debug, not ${CMAKE_BUILD_TYPE}")
endif()
set(CMAKE_BUILD_TYPE Debug CACHE STRING "Build type" FORCE)
add_compile_options(--coverage -fprofile-update=atomic)
add_link_options(--coverage)
add_compile_definitions(GPA_COVERAGE=1)
