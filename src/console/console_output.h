// The console's output stream, which holds its text back until it is
// flushed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "console/text_output.h"
#include "platform/buffer_sizes.h"
#include "platform/byte_streams.h"

namespace gpa {

// Standard output, held back in a buffer of fixed size that is part of the
// object, so that holding text never allocates. The text reaches the sink
// when flush() is called (before every keyboard read and at the end of the
// program) or when the buffer is full; a text too long to be held goes to
// the sink at once. Each goes in one write: the sink finishes its own
// writes. Text the sink does not take is dropped; the program goes on.
class ConsoleOutput final : public TextOutput {
 public:
  explicit ConsoleOutput(ByteSink& sink) : sink_(sink) {}
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  void write(std::string_view text) override {
    if (text.size() < kFlushAt - held_) {
      std::copy(text.begin(), text.end(), buffer_ + held_);
      held_ += text.size();
    } else {
      write_past_end(text);
    }
  }
  // Delivers everything held in one write to the sink; makes no call on the
  // sink when nothing is held.
  void flush();

  // How much text is held before it is sent without waiting for a flush:
  // the size of the buffer.
  static constexpr std::size_t kFlushAt = kConsoleBufferSize;

 private:
  // A write that fills the buffer: what is held is completed and sent.
  void write_past_end(std::string_view text);

  ByteSink& sink_;
  std::size_t held_ = 0;
  // Left uninitialised: in the program the console is a static object, so
  // the buffer costs no page until text is held in it.
  char buffer_[kFlushAt];
};

}  // namespace gpa
