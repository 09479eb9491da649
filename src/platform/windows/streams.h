// Byte streams over open Win32 handles. A handle is passed as the void* it is
// underneath, so that this header needs no system header.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/byte_streams.h"

namespace gpa {

// Reads an open handle as bytes, with no text translation, each read one
// read_handle. A read delivers nothing at the end or on a failure (a closed
// pipe, a missing handle, Ctrl-Z at the start of a console line). It keeps no
// end of its own: the text reader over it stops at the first read that gives
// nothing.
class HandleByteSource final : public ByteSource {
 public:
  explicit HandleByteSource(void* handle) : handle_(handle) {}
  std::size_t read(char* buffer, std::size_t size) override;

 private:
  void* handle_;
};

// Writes to an open handle, finishing partial writes. A handle that fails (a
// pipe whose reader has gone, a closed or missing handle) takes nothing more.
class HandleByteSink final : public ByteSink {
 public:
  explicit HandleByteSink(void* handle) : handle_(handle) {}
  std::size_t write(std::string_view bytes) override;

 private:
  void* handle_;
};

// Reads up to `size` bytes from `handle`: how many, 0 at the end or on an error.
std::size_t read_handle(void* handle, char* buffer, std::size_t size);
// Writes all of `bytes` to `handle`, going on after partial writes: how many
// were written.
std::size_t write_handle(void* handle, std::string_view bytes);

}  // namespace gpa
