// The memory and string functions of the C library, for the builds that
// have none: the same results as memcpy, memmove, memcmp, memchr, strlen and
// memset. Plain loops with no library call: the library is compiled so that
// g++ turns no loop into a call to the very function a wrapper of it
// defines (-fno-tree-loop-distribute-patterns, CMakeLists.txt).
#pragma once

#include <cstddef>
#include <cstdint>

namespace gpa::freestanding {

// Copies `count` bytes from `from` to `to` and returns `to`. REQUIRES the
// two ranges not to overlap (move_bytes allows it).
void* copy_bytes(void* to, const void* from, std::size_t count);

// Copies `count` bytes from `from` to `to`, the ranges overlapping either
// way or not at all, as if through a buffer; returns `to`.
void* move_bytes(void* to, const void* from, std::size_t count);

// Compares the first `count` bytes as unsigned chars: below 0, 0 or above 0
// as the first byte that differs is lower in `a`, none differs, or higher.
int compare_bytes(const void* a, const void* b, std::size_t count);

// The first of the `count` bytes that equals `value` converted to an
// unsigned char, or nullptr.
const void* find_byte(const void* bytes, int value, std::size_t count);

// The number of characters before the NUL that ends `text`.
std::size_t text_length(const char* text);

// Sets `count` bytes to `value` converted to an unsigned char; returns `to`.
void* fill_bytes(void* to, int value, std::size_t count);

}  // namespace gpa::freestanding
