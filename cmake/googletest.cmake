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
# Included before the project's warning flags are set, so that GoogleTest's
# own sources are compiled with its own warnings only; it is neither installed
# nor packed.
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
  if(NOT EXISTS "${GPA_GTEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "GPA_GTEST_SOURCE=${GPA_GTEST_SOURCE} holds no GoogleTest sources "
                        "(no CMakeLists.txt there)")
  endif()
  set(BUILD_GMOCK OFF)
  set(INSTALL_GTEST OFF)
  add_subdirectory("${GPA_GTEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gtest_main)
    message(FATAL_ERROR "GPA_GTEST_SOURCE=${GPA_GTEST_SOURCE} gave no GTest::gtest and GTest::gtest_main")
  endif()
  set(GPA_BUILD_TESTS ON)
else()
  find_package(GTest)
  if(GTest_FOUND)
    set(GPA_BUILD_TESTS ON)
  elseif(gpa_tests_required)
    message(FATAL_ERROR "GPA_TESTS=ON, but GoogleTest was not found. Install it (Debian: "
                        "libgtest-dev), point CMake at it with -DGTest_ROOT=DIR, or build it from "
                        "its sources with -DGPA_GTEST_SOURCE=DIR.")
  else()
    message(STATUS "Tests left out: GoogleTest was not found. Install it (Debian: libgtest-dev) "
                   "or give -DGPA_GTEST_SOURCE=DIR, and configure with -DGPA_TESTS=ON.")
  endif()
endif()
