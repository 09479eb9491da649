# The MS-DOS build's own parts (cmake/toolchains/msdos.cmake sets GPA_MSDOS):
# the platform's start-up code and the C library functions it maps onto the
# freestanding runtime (src/freestanding/, which stands in for the C and C++
# libraries), and gpa.exe made from the linked program.
enable_language(ASM)
list(APPEND platform_sources
  src/platform/decimal_library.cc
  src/platform/msdos/start.S
  src/platform/msdos/c_library.cc
)
# The data, the zeroed storage and the stack share one segment of 64 KiB:
# the console's buffer and the keyboard's block (src/platform/buffer_sizes.h)
# are 4 KiB each, in every file. And code made small whatever the build type
# (after the build type's own -O, so that it counts), optimised over the
# whole program at the link, without a frame pointer. Partial inlining
# copies the start of a function into its callers, which makes the program
# larger.
add_compile_definitions(GPA_CONSOLE_BUFFER_SIZE=4096 GPA_KEYBOARD_BLOCK_SIZE=4096)
set(gpa_msdos_optimisation -Os -flto -fomit-frame-pointer -fno-partial-inlining)
add_compile_options(${gpa_msdos_optimisation})

# Links `target` with the linker script that writes the MZ header, and copies
# the program out of the ELF file as gpa.exe beside it.
function(gpa_msdos_program target)
  # The compiler's runtime functions (src/freestanding/soft_float.h) are
  # called by code that the compiler makes only after the link-time
  # optimisation has left out what nothing named: they, and what they call,
  # are compiled as plain objects.
  set_source_files_properties(
    src/freestanding/compare.cc src/freestanding/convert.cc src/freestanding/divide.cc
    src/freestanding/single_rounding.cc
    PROPERTIES COMPILE_OPTIONS -fno-lto)
  set(script ${PROJECT_SOURCE_DIR}/src/platform/msdos/gpa_exe.ld)
  target_link_options(${target} PRIVATE -m16 ${gpa_msdos_optimisation} -nostdlib -static -no-pie -T ${script}
    -Wl,--gc-sections -Wl,--build-id=none -Wl,--orphan-handling=error)
  set_target_properties(${target} PROPERTIES SUFFIX .elf LINK_DEPENDS ${script})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${PROJECT_BINARY_DIR}/gpa.exe
    COMMENT "Copying the MZ program out of gpa.elf: gpa.exe"
    VERBATIM)
endfunction()
