// In-memory byte sources and sinks for the console's unit tests.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/byte_streams.h"

namespace gpa::testing {

// Delivers a string, at most `chunk` bytes a read (to put block edges where a
// test wants them), then the end. Counts its reads.
class StringByteSource final : public ByteSource {
 public:
  explicit StringByteSource(std::string bytes, std::size_t chunk = std::string::npos)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::size_t read(char* buffer, std::size_t size) override {
    ++reads_;
    const std::size_t n = std::min({size, chunk_, bytes_.size() - pos_});
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  int reads() const { return reads_; }
  // The bytes no read has taken yet.
  std::string unread() const { return bytes_.substr(pos_); }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t pos_ = 0;
  int reads_ = 0;
};

// Collects what is written, counting the writes.
class StringByteSink final : public ByteSink {
 public:
  std::size_t write(std::string_view bytes) override {
    ++writes_;
    text_.append(bytes);
    return bytes.size();
  }
  const std::string& text() const { return text_; }
  int writes() const { return writes_; }

 private:
  std::string text_;
  int writes_ = 0;
};

}  // namespace gpa::testing
