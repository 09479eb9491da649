# Finds GoogleTest for the tests, or builds it from its sources, and decides
# whether the tests are built (GPA_BUILD_TESTS).
#
#   GPA_TESTS=AUTO (default)  the tests are built when GoogleTest is there
#   GPA_TESTS=ON              the tests are required: no GoogleTest, no build
#   GPA_TESTS=OFF             no tests
#   GPA_GTEST_SOURCE=DIR      GoogleTest is compiled from DIR (for example
#                             /usr/src/googletest) with this project's compiler
#                             and C++ library, instead of an installed one
#
# Included before the project's warning flags are set, so that they do not
# reach GoogleTest's sources; it is neither installed nor packed.
set(GPA_TESTS AUTO CACHE STRING "Build the tests: AUTO (when GoogleTest is there), ON or OFF")
set_property(CACHE GPA_TESTS PROPERTY STRINGS AUTO ON OFF)
set(GPA_GTEST_SOURCE "" CACHE PATH "Build GoogleTest from the sources in this folder")

string(TOUPPER "${GPA_TESTS}" gpa_tests_choice)
if(gpa_tests_choice STREQUAL "AUTO")
  set(gpa_tests_required OFF)
elseif(GPA_TESTS)
  set(gpa_tests_required ON)
else()
  set(GPA_BUILD_TESTS OFF)
  return()
endif()

set(GPA_BUILD_TESTS OFF)
if(GPA_GTEST_SOURCE)
  # Its own two sources, compiled here rather than through its CMake project,
  # which would also ask for a C compiler (and the C compiler would be given
  # the C++ library's link flags). DIR may be GoogleTest's distribution or
  # its googletest folder.
  set(gtest_dir "${GPA_GTEST_SOURCE}")
  if(EXISTS "${gtest_dir}/googletest/src/gtest-all.cc")
    set(gtest_dir "${gtest_dir}/googletest")
  endif()
  if(NOT EXISTS "${gtest_dir}/src/gtest-all.cc" OR NOT EXISTS "${gtest_dir}/src/gtest_main.cc")
    message(FATAL_ERROR "GPA_GTEST_SOURCE=${GPA_GTEST_SOURCE} holds no GoogleTest sources "
                        "(no src/gtest-all.cc there or in its googletest folder)")
  endif()
  find_package(Threads REQUIRED)
  add_library(gpa_gtest STATIC EXCLUDE_FROM_ALL "${gtest_dir}/src/gtest-all.cc")
  target_include_directories(gpa_gtest PRIVATE "${gtest_dir}")
  target_include_directories(gpa_gtest SYSTEM PUBLIC "${gtest_dir}/include")
  target_link_libraries(gpa_gtest PUBLIC Threads::Threads)
  add_library(gpa_gtest_main STATIC EXCLUDE_FROM_ALL "${gtest_dir}/src/gtest_main.cc")
  target_link_libraries(gpa_gtest_main PUBLIC gpa_gtest)
  add_library(GTest::gtest ALIAS gpa_gtest)
  add_library(GTest::gtest_main ALIAS gpa_gtest_main)
  set(GPA_BUILD_TESTS ON)
else()
  find_package(GTest)
  if(GTest_FOUND)
    set(GPA_BUILD_TESTS ON)
  elseif(CMAKE_CROSSCOMPILING)
    # An installed GoogleTest (such as Debian's libgtest-dev) is built for this
    # machine, not for the cross build's target: only its sources help.
    set(gtest_advice "A cross build compiles GoogleTest from its sources: give "
                     "-DGPA_GTEST_SOURCE=/usr/src/googletest (Debian: googletest)")
    if(gpa_tests_required)
      message(FATAL_ERROR "GPA_TESTS=ON, but GoogleTest was not found for this cross build. "
                          ${gtest_advice} ".")
    endif()
    message(STATUS "Tests left out: GoogleTest was not found for this cross build. " ${gtest_advice}
                   " and -DGPA_TESTS=ON.")
  elseif(gpa_tests_required)
    message(FATAL_ERROR "GPA_TESTS=ON, but GoogleTest was not found. Install it (Debian: "
                        "libgtest-dev), point CMake at it with -DGTest_ROOT=DIR, or build it from "
                        "its sources with -DGPA_GTEST_SOURCE=DIR.")
  else()
    message(STATUS "Tests left out: GoogleTest was not found. Install it (Debian: libgtest-dev) "
                   "or give -DGPA_GTEST_SOURCE=DIR, and configure with -DGPA_TESTS=ON.")
  endif()
endif()
