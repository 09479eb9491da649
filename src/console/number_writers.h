// The two forms in which the program writes numbers, on the console and into
// the data files: bare characters, no fill, no sign for a whole number, no
// separator; the caller writes whatever surrounds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console_output.h"

namespace gpa {

// The decimal digits of `value`, without leading zeros.
void write_whole_number(TextOutput& out, std::uint16_t value);

// `value` in fixed notation with `places` digits after the point, an exact
// half rounded away from zero. The program passes 0 to 4; a count below 0
// counts as 0 and one above 6 as 6 (5 and 6 are written as asked). The
// rounding is decided on the value's first 16 significant digits, so a value
// with more integer digits shows 16 significant digits followed by zeros. A
// text of any length is written whole.
void write_fixed(TextOutput& out, float value, int places);

// The text of one real in fixed notation, held in the object itself. The
// longest is that of the largest float with 6 places: a minus sign, 39
// integer digits (every float is below 10^39, and no rounding carries a
// digit that far), the point and 6 places.
class FixedText {
 public:
  static constexpr std::size_t kCapacity = 1 + 39 + 1 + 6;

  std::string_view view() const { return {chars_, size_}; }

  void append(char c) { append(1, c); }
  void append(std::size_t count, char c) {
    for (; count > 0 && size_ < kCapacity; --count) chars_[size_++] = c;
  }
  void append(std::string_view text) {
    for (const char c : text) append(c);
  }

 private:
  char chars_[kCapacity];
  std::size_t size_ = 0;
};

// The text that write_fixed writes.
FixedText fixed_text(float value, int places);

}  // namespace gpa
