// The text convention shared by the keyboard and the data files: a carriage
// return directly followed by a line feed reads as the line feed, any other
// carriage return as itself, and the first byte 26 (Ctrl-Z) ends the text.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/byte_streams.h"

namespace gpa {

// Returned by TextReader::peek() and the input streams once the text has ended.
inline constexpr int kEndOfInput = -1;

// Decodes the bytes of a source under the text convention, reading them a
// buffer at a time. Once the text has ended, it stays ended.
class TextReader {
 public:
  // `source` and the `capacity` bytes at `buffer` outlive the reader; each
  // read asks the source for a whole buffer.
  TextReader(ByteSource& source, char* buffer, std::size_t capacity)
      : source_(source), buffer_(buffer), capacity_(capacity) {}
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // The next character (0 to 255) without consuming it, or kEndOfInput.
  int peek() {
    if (!pending_cr_ && pos_ < length_) {
      const auto c = static_cast<unsigned char>(buffer_[pos_]);
      if (c != '\r' && c != kCtrlZ) return c;
    }
    return peek_slow();
  }
  // Consumes the character that peek() has just returned.
  void consume() {
    if (pending_cr_)
      pending_cr_ = false;
    else
      ++pos_;
  }
  // Consumes and returns the next run of characters, exactly those that
  // peek() and consume() would deliver one by one; empty once the text has
  // ended. The run stays valid until the next call on this reader.
  std::string_view next_run();

 private:
  static constexpr unsigned char kCtrlZ = 26;
  int peek_slow();
  bool refill();

  ByteSource& source_;
  char* buffer_;
  std::size_t capacity_;
  std::size_t pos_ = 0;
  std::size_t length_ = 0;
  // A carriage return at the end of one buffer that is not followed by a line
  // feed at the start of the next: it is the next character.
  bool pending_cr_ = false;
  bool ended_ = false;
};

}  // namespace gpa
