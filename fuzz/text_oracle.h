// The characters that bytes read as text deliver, by the rules alone: a
// carriage return directly followed by a line feed is the line feed, any other
// carriage return is itself, and the first Ctrl-Z ends everything.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline std::string delivered(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != 26; ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}
