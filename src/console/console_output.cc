/*
 * Sends held text to the sink, keeping held_ below kFlushAt between calls.
 */
#include "console/console_output.h"

namespace gpa {

void ConsoleOutput::flush() {
  if (held_ == 0) return;
  sink_.write({buffer_, held_});
  held_ = 0;
}

void ConsoleOutput::write_past_end(std::string_view text) {
  if (held_ > 0) {
    // write() comes here only when text.size() >= kFlushAt - held_, so text has room characters to
    // copy.
    const std::size_t room = kFlushAt - held_;
    std::copy_n(text.begin(), room, buffer_ + held_);
    held_ = kFlushAt;
    text.remove_prefix(room);
    flush();
  }
  if (text.size() >= kFlushAt) {
    sink_.write(text);
    return;
  }
  std::copy(text.begin(), text.end(), buffer_);
  held_ = text.size();
}

}  // namespace gpa
