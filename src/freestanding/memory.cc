#include "freestanding/memory.h"

namespace gpa::freestanding {

void* copy_bytes(void* to, const void* from, std::size_t count) {
  unsigned char* out = static_cast<unsigned char*>(to);
  const unsigned char* in = static_cast<const unsigned char*>(from);
  for (std::size_t i = 0; i < count; ++i) out[i] = in[i];
  return to;
}

void* move_bytes(void* to, const void* from, std::size_t count) {
  unsigned char* out = static_cast<unsigned char*>(to);
  const unsigned char* in = static_cast<const unsigned char*>(from);
  // Forwards when the copy lies below the source (or on it), backwards when
  // above: either way each byte is read before it is overwritten. The
  // addresses compare as integers, which is defined for any two of them.
  const auto out_address = reinterpret_cast<std::uintptr_t>(to);
  const auto in_address = reinterpret_cast<std::uintptr_t>(from);
  if (out_address <= in_address) {
    for (std::size_t i = 0; i < count; ++i) out[i] = in[i];
  } else {
    for (std::size_t i = count; i-- > 0;) out[i] = in[i];
  }
  return to;
}

int compare_bytes(const void* a, const void* b, std::size_t count) {
  const unsigned char* left = static_cast<const unsigned char*>(a);
  const unsigned char* right = static_cast<const unsigned char*>(b);
  for (std::size_t i = 0; i < count; ++i) {
    if (left[i] != right[i]) return left[i] < right[i] ? -1 : 1;
  }
  return 0;
}

const void* find_byte(const void* bytes, int value, std::size_t count) {
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  const auto wanted = static_cast<unsigned char>(value);
  for (std::size_t i = 0; i < count; ++i) {
    if (in[i] == wanted) return in + i;
  }
  return nullptr;
}

std::size_t text_length(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

void* fill_bytes(void* to, int value, std::size_t count) {
  unsigned char* out = static_cast<unsigned char*>(to);
  const auto byte = static_cast<unsigned char>(value);
  for (std::size_t i = 0; i < count; ++i) out[i] = byte;
  return to;
}

}  // namespace gpa::freestanding
