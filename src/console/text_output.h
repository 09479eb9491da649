// The text layer's output side: anything the program writes text to, the
// console (console/console_output.h) and the data files
// (records/data_file.h) alike.
#pragma once

#include <string_view>

namespace gpa {

// A stream that has failed drops what it is given without a word.
class TextOutput {
 public:
  virtual void write(std::string_view text) = 0;

 protected:
  ~TextOutput() = default;
};

}  // namespace gpa
