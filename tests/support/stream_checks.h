// What the console's tests write and look at: text whose every piece can be
// told apart, and an input stream's flags in words.
#pragma once

#include <cstddef>
#include <string>

#include "console/input_stream.h"

namespace gpa::testing {

// Text of `size` bytes that shows where a lost or repeated piece would be.
inline std::string numbered_text(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + '\n';
  text.resize(size);
  return text;
}

// The stream's flags as one word each, "good" when none is set.
inline std::string flags(const InputStream& in) {
  std::string text;
  if (in.at_end()) text += "end ";
  if (in.failed()) text += "failed ";
  if (text.empty()) return "good";
  text.pop_back();
  return text;
}

}  // namespace gpa::testing
