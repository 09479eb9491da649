// Byte streams over the page's console: what is typed into the page, and the
// program's output, which the page shows.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/byte_streams.h"

namespace gpa {

// What is typed into the page, as bytes: a read waits until a line is
// there, and gives nothing once the input has ended.
class PageInput final : public ByteSource {
 public:
  std::size_t read(char* buffer, std::size_t size) override;
};

// The program's output, handed to the page whole at each write.
class PageOutput final : public ByteSink {
 public:
  std::size_t write(std::string_view bytes) override;
};

}  // namespace gpa
