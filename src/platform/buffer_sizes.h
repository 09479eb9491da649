// The sizes of the program's two large buffers. The defaults are large, so
// that a long session or a big redirected input takes few system calls; a
// build whose data must fit a small segment gives smaller ones
// (GPA_CONSOLE_BUFFER_SIZE, GPA_KEYBOARD_BLOCK_SIZE). The dialogue and the
// files are the same whatever the sizes.
#pragma once

#include <cstddef>

#ifndef GPA_CONSOLE_BUFFER_SIZE
#define GPA_CONSOLE_BUFFER_SIZE (std::size_t{1} << 18)
#endif
#ifndef GPA_KEYBOARD_BLOCK_SIZE
#define GPA_KEYBOARD_BLOCK_SIZE (std::size_t{1} << 16)
#endif

namespace gpa {

// How much console text is held before it is written without a flush.
inline constexpr std::size_t kConsoleBufferSize = GPA_CONSOLE_BUFFER_SIZE;
// How many bytes one read of standard input asks for.
inline constexpr std::size_t kKeyboardBlockSize = GPA_KEYBOARD_BLOCK_SIZE;

}  // namespace gpa
