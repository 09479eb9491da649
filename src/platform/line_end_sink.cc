#include "platform/line_end_sink.h"

#include <algorithm>

namespace gpa {

std::size_t LineEndSink::write(std::string_view bytes) {
  translated_.clear();
  translated_.reserve(bytes.size() + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  for (const char c : bytes) {
    if (c == '\n') translated_.push_back('\r');
    translated_.push_back(c);
  }
  const std::size_t put = sink_.write(translated_);
  if (put >= translated_.size()) return bytes.size();
  // Count the bytes of `bytes` whose whole translation is within `put`.
  std::size_t whole = 0, at = 0;
  for (const char c : bytes) {
    at += c == '\n' ? 2 : 1;
    if (at > put) break;
    ++whole;
  }
  return whole;
}

}  // namespace gpa
