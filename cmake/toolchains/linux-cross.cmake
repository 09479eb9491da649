# The common part of the Linux cross builds for other processors, included by
# linux-i686.cmake, linux-aarch64.cmake and linux-s390x.cmake after they set
#
#   gpa_cross_triplet  the compilers' prefix, also the folder of the target's
#                      libraries under /usr (Debian: g++-<triplet>)
#   gpa_cross_qemu     qemu-user's program for the processor, empty when this
#                      machine runs the target's programs itself
#
# The test binary is linked dynamically against the cross C++ and C libraries
# in /usr/<triplet>; the program is static unless -DGPA_STATIC=OFF.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${gpa_cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${gpa_cross_triplet}-g++)
set(gpa_cross_sysroot /usr/${gpa_cross_triplet})

set(CMAKE_FIND_ROOT_PATH ${gpa_cross_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(gpa_cross_qemu)
  find_program(GPA_QEMU ${gpa_cross_qemu} NO_CMAKE_FIND_ROOT_PATH
               DOC "qemu-user, which runs the ${CMAKE_SYSTEM_PROCESSOR} programs of the tests")
  if(NOT GPA_QEMU)
    message(FATAL_ERROR "${gpa_cross_qemu} was not found (Debian: qemu-user-static); the "
                        "${CMAKE_SYSTEM_PROCESSOR} tests run under it. Give -DGPA_QEMU=PATH.")
  endif()
  # ctest runs the test binary under qemu, which loads its shared libraries
  # from the cross folder (QEMU_LD_PREFIX is qemu's -L). The variable stays in
  # the tests' environment, so the end-to-end tests can start the program
  # under the same qemu by itself, linked statically or not.
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env QEMU_LD_PREFIX=${gpa_cross_sysroot} ${GPA_QEMU})
  set(GPA_TEST_LAUNCHER ${GPA_QEMU} CACHE STRING "The command the end-to-end tests run the program under")
else()
  # This machine runs the target's programs itself. The dynamically linked
  # ones are started through the loader of the cross folder, with its
  # libraries, so that no multiarch installation of the target's C library
  # (whose loader may be of another build) is needed. The variable stays in
  # the tests' environment; a program linked statically, as it is by default,
  # runs by itself, and one linked dynamically (-DGPA_STATIC=OFF) under the
  # same loader.
  set(gpa_cross_loader_path ${gpa_cross_sysroot}/lib/${gpa_cross_loader})
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env LD_LIBRARY_PATH=${gpa_cross_sysroot}/lib
                                    ${gpa_cross_loader_path})
  if(DEFINED GPA_STATIC AND NOT GPA_STATIC)
    set(GPA_TEST_LAUNCHER ${gpa_cross_loader_path} CACHE STRING
        "The command the end-to-end tests run the program under")
  endif()
endif()
