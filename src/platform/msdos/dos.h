// Calls to DOS (int 21h) from the program's real-mode code. Every buffer and
// name is in the program's one data segment, which DS and ES always hold, so
// an address passes as its 16-bit offset.
#pragma once

#include <bit>
#include <cstdint>

namespace gpa::msdos {

// The registers a call is made with and returns, and whether it set the
// carry flag (the call failed; ax is then DOS's error code).
struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  bool carry = false;
};

// Makes the call int 21h with `r`, and leaves in `r` the registers as the
// call left them.
inline void call_dos(Registers& r) {
  asm volatile(
      "clc\n\t"
      "int $0x21\n\t"
      "setc %b[carry]"
      : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si),
        "+D"(r.di), [carry] "=qm"(r.carry)
      :
      : "memory", "cc");
}

// The offset of `data` in the data segment.
inline std::uint16_t offset_of(const void* data) {
  return static_cast<std::uint16_t>(std::bit_cast<std::uintptr_t>(data));
}

// DOS's version, the major number in the high byte: 0x0500 for 5.0. DOS 1
// answers 0.
inline std::uint16_t dos_version() {
  Registers r;
  r.ax = 0x3000;
  call_dos(r);
  const std::uint16_t major = r.ax & 0xff;
  const std::uint16_t minor = r.ax >> 8;
  return static_cast<std::uint16_t>(major << 8 | minor);
}

}  // namespace gpa::msdos
