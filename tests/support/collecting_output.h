// A text output that keeps everything written to it, for checking what a
// number writer or a listing wrote.
#pragma once

#include <string>
#include <string_view>

#include "console/console_output.h"

namespace gpa::testing {

class CollectingOutput final : public TextOutput {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace gpa::testing
