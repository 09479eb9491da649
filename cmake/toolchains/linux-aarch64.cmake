# Cross-builds for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the
# tests run under qemu-user (qemu-user-static):
#
#   cmake -S . -B build-aarch64 --toolchain cmake/toolchains/linux-aarch64.cmake \
#     -DGPA_TESTS=ON -DGPA_GTEST_SOURCE=/usr/src/googletest
#   cmake --build build-aarch64 -j && ctest --test-dir build-aarch64 -j"$(nproc)"
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(gpa_cross_triplet aarch64-linux-gnu)
set(gpa_cross_qemu qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
