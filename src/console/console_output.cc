#include "console/console_output.h"

namespace gpa {

void ConsoleOutput::flush() {
  if (held_ == 0) return;
  deliver({buffer_, held_});
  held_ = 0;
}

void ConsoleOutput::write_past_end(std::string_view text) {
  if (held_ > 0) {
    const std::size_t room = kFlushAt - held_;
    std::copy_n(text.begin(), room, buffer_ + held_);
    held_ = kFlushAt;
    text.remove_prefix(room);
    flush();
  }
  if (text.size() >= kFlushAt) {
    deliver(text);
    return;
  }
  std::copy(text.begin(), text.end(), buffer_);
  held_ = text.size();
}

void ConsoleOutput::deliver(std::string_view text) {
  // A sink may take only part of a write: offer it the rest until it has
  // everything or takes nothing at all, which drops what is left.
  while (!text.empty()) {
    const std::size_t put = sink_.write(text);
    if (put == 0 || put > text.size()) break;
    text.remove_prefix(put);
  }
}

}  // namespace gpa
