// The keyboard input stream and the three typed reads: an option letter, a
// whole number (unsigned 16-bit) and a real (single precision). A read never
// writes a message or ends the program; it reports through the stream's flags
// and the value it leaves in its target.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console_output.h"
#include "console/input_stream.h"
#include "console/text_reader.h"
#include "platform/buffer_sizes.h"
#include "platform/byte_streams.h"

namespace gpa {

// Standard input under the text convention. Keeps the characters read ahead,
// so a read can look at the next one and give consumed characters back to
// the front. Flushes the console before every keyboard read on a good stream.
class KeyboardInput final : public InputStream {
 public:
  // `source` and `console` outlive this.
  KeyboardInput(ByteSource& source, ConsoleOutput& console);
  // The reader reads into the stream's own block: a stream stays where it
  // was made.
  KeyboardInput(const KeyboardInput&) = delete;
  KeyboardInput& operator=(const KeyboardInput&) = delete;

  int peek() override {
    if (given_back_count_ > 0)
      return static_cast<unsigned char>(given_back_[given_back_count_ - 1]);
    return reader_.peek();
  }
  void consume() override {
    if (given_back_count_ > 0)
      --given_back_count_;
    else
      reader_.consume();
  }
  // Puts `c` in front of the pending characters and clears end-of-input.
  // False, with nothing changed, when kGiveBackLimit characters given back
  // are pending already: the character cannot be given back.
  bool give_back(char c) {
    if (given_back_count_ == kGiveBackLimit) return false;
    given_back_[given_back_count_++] = c;
    clear_at_end();
    return true;
  }
  void flush_console() { console_.flush(); }

  // How many bytes one read of standard input asks for.
  static constexpr std::size_t kBlockSize = kKeyboardBlockSize;

  // How many given-back characters can be pending at once. A read gives back
  // only characters it has consumed itself, and it consumes the pending ones
  // first: so after a read no more are pending than before it or than it
  // gave back. The most one read gives back are the three characters of a
  // whole number without a digit, such as -0x; a real gives back one.
  // Starting from none, no more than three are ever pending.
  static constexpr std::size_t kGiveBackLimit = 3;

 private:
  // The reads that set the stream's flags.
  friend bool begin_read(KeyboardInput& in);
  friend bool read_whole_number(KeyboardInput& in, std::uint16_t& target);
  friend bool read_real(KeyboardInput& in, float& target);

  // Part of the object, so that start-up takes no heap memory, and left
  // uninitialised: in the program the keyboard is a static object, so the
  // block costs no page until input is read into it.
  char block_[kBlockSize];
  TextReader reader_;
  ConsoleOutput& console_;
  char given_back_[kGiveBackLimit];  // the last one is the next one read
  std::size_t given_back_count_ = 0;
};

// The start of every keyboard read: adds the failed flag and returns false on
// a stream that is not good; otherwise flushes the console and skips white
// space, returning false (with end-of-input and failed) when the input ends.
bool begin_read(KeyboardInput& in);

// Reads one character, a to z folded to A to Z; the rest of the line stays.
bool read_option(KeyboardInput& in, char& target);

// Reads a whole number: decimal, octal behind a 0, hexadecimal behind 0x,
// with an optional sign; a token of at most 16 characters, stored as the
// 32-bit conversion allows (a magnitude behind a minus sign wraps).
bool read_whole_number(KeyboardInput& in, std::uint16_t& target);

// Reads a real: a token of at most 20 characters, converted to double
// precision and then clamped and rounded once to single precision. Never
// stores a negative zero, an infinity or a NaN.
bool read_real(KeyboardInput& in, float& target);

}  // namespace gpa
