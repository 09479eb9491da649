# Cross-builds for IBM Z Linux (s390x, big-endian) with Debian's
# g++-s390x-linux-gnu; the tests run under qemu-user (qemu-user-static):
#
#   cmake -S . -B build-s390x --toolchain cmake/toolchains/linux-s390x.cmake \
#     -DGPA_TESTS=ON -DGPA_GTEST_SOURCE=/usr/src/googletest
#   cmake --build build-s390x -j && ctest --test-dir build-s390x -j"$(nproc)"
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(gpa_cross_triplet s390x-linux-gnu)
set(gpa_cross_qemu qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
