// Byte streams over open DOS handles: the console's (0 and 1) and the data
// files', which share the same read and write loops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/byte_streams.h"

namespace gpa {

// Reads a DOS handle as bytes, each read one read_handle. A handle that
// fails gives nothing more. It keeps no end of its own: the text reader over
// it stops at the first read that gives nothing.
class HandleByteSource final : public ByteSource {
 public:
  explicit HandleByteSource(std::uint16_t handle) : handle_(handle) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  std::uint16_t handle_;
};

// Writes to a DOS handle, finishing partial writes. A handle that fails, or
// a disk that takes nothing more, takes nothing more.
class HandleByteSink final : public ByteSink {
 public:
  explicit HandleByteSink(std::uint16_t handle) : handle_(handle) {}
  std::size_t write(std::string_view bytes) override;

 private:
  std::uint16_t handle_;
};

// Reads up to `size` bytes from `handle` (3Fh): how many, 0 at the end or on
// an error.
std::size_t read_handle(std::uint16_t handle, char* buffer, std::size_t size);
// Writes all of `bytes` to `handle` (40h), call after call: how many were
// written. It stops at the first call that takes nothing (a full disk) or
// fails.
std::size_t write_handle(std::uint16_t handle, std::string_view bytes);

}  // namespace gpa
