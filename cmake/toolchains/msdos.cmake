# Cross-builds the MS-DOS program, build-msdos/gpa.exe, with Debian's
# g++-i686-linux-gnu: real-mode code through -m16 (32-bit instructions behind
# operand-size prefixes, so a 386 or later), no C or C++ library but the
# program's own freestanding one, linked by GNU ld with
# src/platform/msdos/gpa_exe.ld into an MZ program of the small model and
# copied out of the ELF file with objcopy:
#
#   cmake -S . -B build-msdos --toolchain cmake/toolchains/msdos.cmake
#   cmake --build build-msdos
#
# No tests are built for DOS: the end-to-end tests, built for this machine,
# run gpa.exe in DOSBox (GPA_TEST_PROGRAM and GPA_TEST_SYSTEM=msdos, see
# DEVELOPING.md).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(GPA_MSDOS ON)

set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_ASM_COMPILER i686-linux-gnu-gcc)
find_program(GPA_MSDOS_OBJCOPY i686-linux-gnu-objcopy)
set(CMAKE_OBJCOPY ${GPA_MSDOS_OBJCOPY})

# The compiler is tried on a static library, which needs no C library to link.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -msoft-float: no x87 instruction, so that a 386 or 486SX without a
# coprocessor runs the program; the floating point is done by the functions
# of src/freestanding/soft_float.h, which round as the x86-64 build's SSE
# arithmetic does. -mregparm=3: the first three whole-number arguments in
# registers, which makes the code smaller; every function the program calls
# is compiled here with it (the soft-float functions take their
# floating-point arguments on the stack either way).
set(gpa_msdos_flags "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -nostdlib -fno-pic \
-fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-stack-protector \
-mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections -msoft-float -mregparm=3")
set(CMAKE_CXX_FLAGS_INIT "${gpa_msdos_flags}")
set(CMAKE_ASM_FLAGS_INIT "-m16 -march=i386")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(GPA_TESTS OFF CACHE STRING "Build the tests: AUTO (when GoogleTest is there), ON or OFF")
