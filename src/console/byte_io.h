// The program's thin seam to the operating system's byte streams: the
// console and the data files read and write bytes only through these.
#pragma once

#include <cstddef>
#include <string_view>

namespace gpa {

// Where bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `buffer`: how many were read, 0 at the end
  // of the input or on a read error.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
};

// Where bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of `bytes`, going on after a partial write, and stops early
  // only on an error: how many bytes were written.
  virtual std::size_t write(std::string_view bytes) = 0;
};

// Reads an open file descriptor. Once a read has returned 0 or failed, every
// later read returns 0 without asking the system again. On a descriptor set
// not to block, a read with nothing there yet waits instead of ending.
class FdByteSource final : public ByteSource {
 public:
  // With `short_read_ends`, a read that returns fewer bytes than asked for is
  // taken as the last one, which saves the final empty read of a regular file.
  explicit FdByteSource(int fd, bool short_read_ends = false)
      : fd_(fd), short_read_ends_(short_read_ends) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  int fd_;
  bool short_read_ends_;
  bool ended_ = false;
};

// Writes to an open file descriptor, waiting out a descriptor set not to
// block until it has taken everything.
class FdByteSink final : public ByteSink {
 public:
  explicit FdByteSink(int fd) : fd_(fd) {}
  std::size_t write(std::string_view bytes) override;

 private:
  int fd_;
};

}  // namespace gpa
