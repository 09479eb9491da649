// The sizes of the program's two large buffers, chosen here for each system:
// on MS-DOS the data, the zeroed storage and the stack share one segment of
// 64 KiB, so the buffers are small there; elsewhere they are large enough that
// a long session or a big redirected input takes few system calls. The
// dialogue and the files are the same whatever the sizes.
#pragma once

#include <cstddef>

namespace gpa {

#ifdef GPA_MSDOS
// How much console text is held before it is written without a flush.
inline constexpr std::size_t kConsoleBufferSize = std::size_t{1} << 12;
// How many bytes one read of standard input asks for.
inline constexpr std::size_t kKeyboardBlockSize = std::size_t{1} << 12;
#else
inline constexpr std::size_t kConsoleBufferSize = std::size_t{1} << 18;
inline constexpr std::size_t kKeyboardBlockSize = std::size_t{1} << 16;
#endif

}  // namespace gpa
