// What the program takes from the C and C++ libraries, for the MS-DOS build,
// which links neither: the functions by their library names, each mapped
// onto the freestanding runtime (src/freestanding/; the decimal conversions
// of a double in src/platform/decimal_library.cc, which the web build shares)
// or written here where it is this build's own (the end of a failed check).
#include <cstddef>
#include <cstdint>

#include "freestanding/memory.h"
#include "platform/msdos/dos.h"

namespace fs = gpa::freestanding;

namespace {

// Ends the program with one line when the C++ library would throw: the
// program's sources never let that happen.
[[noreturn]] void fail(const char* line) {
  gpa::msdos::Registers r;
  r.ax = 0x0900;
  r.dx = gpa::msdos::offset_of(line);
  gpa::msdos::call_dos(r);
  r.ax = 0x4c00;
  gpa::msdos::call_dos(r);
  __builtin_unreachable();
}

}  // namespace

extern "C" {

void* memcpy(void* to, const void* from, std::size_t size) {
  return fs::copy_bytes(to, from, size);
}
void* memmove(void* to, const void* from, std::size_t size) {
  return fs::move_bytes(to, from, size);
}
void* memset(void* to, int value, std::size_t size) { return fs::fill_bytes(to, value, size); }
int memcmp(const void* a, const void* b, std::size_t size) { return fs::compare_bytes(a, b, size); }
void* memchr(const void* bytes, int value, std::size_t size) {
  return const_cast<void*>(fs::find_byte(bytes, value, size));
}
std::size_t strlen(const char* text) { return fs::text_length(text); }

double fabs(double value) { return __builtin_fabs(value); }

// Static objects are never destroyed: the program ends through DOS, not by
// returning from main. The names are the C++ ABI's.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
void* __dso_handle = nullptr;
// NOLINTNEXTLINE(bugprone-reserved-identifier)
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

}  // extern "C"

// The deleting destructors in the tables of classes with virtual destructors
// name it; nothing allocates, so nothing calls it.
void operator delete(void*) noexcept {}
void operator delete(void*, std::size_t) noexcept {}

namespace std {

// The name is the C++ library's, which its headers call.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
void __throw_out_of_range_fmt(const char*, ...) { fail("GPA: out of range\r\n$"); }

}  // namespace std
