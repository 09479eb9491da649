#include "platform/line_end_sink.h"

#include <algorithm>

namespace gpa {

std::size_t LineEndSink::write(std::string_view bytes) {
  if (bytes.empty()) return 0;
  // How many bytes `c`, at index `i` of `bytes`, becomes.
  const bool cr_owed_first = cr_written_ && bytes.front() == '\n';
  const auto width = [cr_owed_first](char c, std::size_t i) -> std::size_t {
    return c == '\n' && !(i == 0 && cr_owed_first) ? 2 : 1;
  };
  translated_.clear();
  translated_.reserve(bytes.size() +
                      static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (width(bytes[i], i) == 2) translated_.push_back('\r');
    translated_.push_back(bytes[i]);
  }
  // Offer the rest until the sink has it all or takes nothing.
  std::size_t put = 0;
  while (put < translated_.size()) {
    const std::size_t now = sink_.write(std::string_view(translated_).substr(put));
    if (now == 0 || now > translated_.size() - put) break;
    put += now;
  }
  cr_written_ = false;
  if (put == translated_.size()) return bytes.size();
  // Count the bytes whose whole translation is within what the sink took; a
  // CR taken without its LF is remembered.
  std::size_t whole = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    at += width(bytes[i], i);
    if (at > put) {
      cr_written_ = at - 1 == put && width(bytes[i], i) == 2;
      break;
    }
    ++whole;
  }
  if (whole == 0 && cr_owed_first) cr_written_ = true;  // still owed
  return whole;
}

}  // namespace gpa
