#include "console/text_reader.h"

#include <cstring>

namespace gpa {

bool TextReader::refill() {
  pos_ = length_ = 0;
  if (ended_) return false;
  length_ = source_.read(buffer_, capacity_);
  if (length_ == 0) ended_ = true;
  return length_ != 0;
}

int TextReader::peek_slow() {
  if (pending_cr_) return '\r';
  if (pos_ == length_ && !refill()) return kEndOfInput;
  const auto c = static_cast<unsigned char>(buffer_[pos_]);
  if (c == kCtrlZ) {
    ended_ = true;
    pos_ = length_ = 0;
    return kEndOfInput;
  }
  if (c != '\r') return c;
  if (pos_ + 1 < length_) {
    if (buffer_[pos_ + 1] != '\n') return '\r';
    ++pos_;  // the pair reads as its line feed
    return '\n';
  }
  // The carriage return ends the buffer: the next block decides what it is.
  ++pos_;
  if (refill() && buffer_[0] == '\n') return '\n';
  pending_cr_ = true;
  return '\r';
}

std::string_view TextReader::next_run() {
  static constexpr char kCr = '\r';
  for (;;) {
    if (pending_cr_) {
      pending_cr_ = false;
      return {&kCr, 1};
    }
    if (pos_ == length_ && !refill()) return {};
    char* begin = buffer_ + pos_;
    std::size_t size = length_ - pos_;
    if (const void* z = std::memchr(begin, kCtrlZ, size)) {
      size = static_cast<std::size_t>(static_cast<const char*>(z) - begin);
    }
    if (size == 0) {  // a Ctrl-Z is next
      peek_slow();
      return {};
    }
    const void* cr = std::memchr(begin, '\r', size);
    if (cr == begin) {
      if (peek_slow() == '\r') {
        consume();
        return {&kCr, 1};
      }
      continue;  // a CR LF pair: the line feed now starts the run
    }
    if (cr != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(cr) - begin);
    pos_ += size;
    return {begin, size};
  }
}

}  // namespace gpa
