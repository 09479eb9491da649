/*
 * Turns peek and consume into one checked read.
 */
#include "console/input_stream.h"

#include "console/text_reader.h"

namespace gpa {

bool read_character(InputStream& in, char& target) {
  // A second read at the end fails here without peeking again.
  if (!in.good()) {
    in.set_failed();
    return false;
  }
  const int c = in.peek();
  if (c == kEndOfInput) {
    in.set_at_end();
    in.set_failed();
    return false;
  }
  in.consume();
  target = static_cast<char>(c);
  return true;
}

}  // namespace gpa
