// The two forms in which the program writes numbers, on the console and into
// the data files: bare characters, no fill, no sign for a whole number, no
// separator; the caller writes whatever surrounds them.
#pragma once

#include <cstdint>
#include <string>

#include "console/console_output.h"

namespace gpa {

// The decimal digits of `value`, without leading zeros.
void write_whole_number(TextOutput& out, std::uint16_t value);

// `value` in fixed notation with `places` (0 to 4; more count as 6) digits
// after the point, an exact half rounded away from zero. The rounding is
// decided on the value's first 16 significant digits, so a value with more
// integer digits shows 16 significant digits followed by zeros. A text of any
// length is written whole.
void write_fixed(TextOutput& out, float value, int places);

// The text that write_fixed writes.
std::string fixed_text(float value, int places);

}  // namespace gpa
