// Text output streams: the console, which holds its text back until it is
// flushed, and (elsewhere) the data files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/byte_streams.h"

namespace gpa {

// Anything the program writes text to. A stream that has failed drops what
// it is given without a word.
class TextOutput {
 public:
  virtual void write(std::string_view text) = 0;

 protected:
  ~TextOutput() = default;
};

// Standard output, held back in a buffer. The text reaches the sink when
// flush() is called (before every keyboard read and at the end of the
// program) or when a large amount is waiting. Text the system refuses is
// dropped; the program goes on.
class ConsoleOutput final : public TextOutput {
 public:
  explicit ConsoleOutput(ByteSink& sink) : sink_(sink) {}
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  void write(std::string_view text) override {
    held_.append(text);
    if (held_.size() >= kFlushAt) flush();
  }
  // Delivers everything held, offering the sink the rest again after a
  // partial write; makes no call on the sink when nothing is held.
  void flush();

  // How much text is held before it is sent without waiting for a flush.
  static constexpr std::size_t kFlushAt = std::size_t{1} << 18;

 private:
  ByteSink& sink_;
  std::string held_;
};

}  // namespace gpa
