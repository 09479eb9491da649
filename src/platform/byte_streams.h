// Byte streams: where bytes come from and go to. The console is read and
// written only through these, and the data files are read through a source
// over their file system (records/data_file.h).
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
  // only on an error: how many bytes were written. A sink finishes its own
  // writes, so a caller never offers the rest again.
  virtual std::size_t write(std::string_view bytes) = 0;
};

}  // namespace gpa
