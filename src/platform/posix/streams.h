// Byte streams over open POSIX file descriptors.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/byte_streams.h"

namespace gpa {

// Reads an open file descriptor, each read one read_fd. On a descriptor set
// not to block, a read with nothing there yet waits instead of ending. It
// keeps no end of its own: the text reader over it stops at the first read
// that gives nothing.
class FdByteSource final : public ByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  int fd_;
};

// Writes to an open file descriptor, finishing partial writes and waiting out
// a descriptor set not to block until it has taken everything: the console,
// which may hold the program up as it holds up any console program.
class FdByteSink final : public ByteSink {
 public:
  explicit FdByteSink(int fd) : fd_(fd) {}
  std::size_t write(std::string_view bytes) override;

 private:
  int fd_;
};

// Reads into `buffer` from `fd`, retrying an interrupted call and waiting
// out "try again": how many bytes, 0 at the end or on an error.
std::size_t read_fd(int fd, char* buffer, std::size_t size);
// Writes all of `bytes` to `fd` the same way: how many were written. A
// descriptor that says "try again" is waited for, unless `busy` is given:
// then the write ends there, with what was taken by then, and `busy` says
// so (false when the write ended otherwise).
std::size_t write_fd(int fd, std::string_view bytes, bool* busy = nullptr);

}  // namespace gpa
