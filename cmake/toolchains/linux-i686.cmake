# Cross-builds for 32-bit x86 Linux with Debian's g++-i686-linux-gnu. Its
# default is the x87 unit for all floating-point arithmetic (-mfpmath=387, no
# SSE), which keeps intermediate values in 80-bit registers; nothing here
# changes that. An x86-64 kernel runs the programs and the tests itself:
#
#   cmake -S . -B build-i686 --toolchain cmake/toolchains/linux-i686.cmake \
#     -DGPA_TESTS=ON -DGPA_GTEST_SOURCE=/usr/src/googletest
#   cmake --build build-i686 -j && ctest --test-dir build-i686 -j"$(nproc)"
set(CMAKE_SYSTEM_PROCESSOR i686)
set(gpa_cross_triplet i686-linux-gnu)
set(gpa_cross_qemu "")
set(gpa_cross_loader ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
