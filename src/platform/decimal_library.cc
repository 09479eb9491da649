// The C and C++ libraries' decimal conversions of a double, for the builds
// whose libraries lack them or have larger ones than the program needs:
// strtod and the floating std::to_chars, mapped onto the freestanding
// runtime (src/freestanding/). The program reads only decimal numbers,
// telling an overflow by the value (an infinity) and an underflow by the
// value too, never by errno; it writes doubles in scientific notation only.
#include <charconv>
#include <cstddef>

#include "freestanding/decimal_format.h"
#include "freestanding/decimal_parse.h"
#include "freestanding/memory.h"

namespace fs = gpa::freestanding;

extern "C" double strtod(const char* text, char** end) {
  const fs::DecimalParse parsed = fs::parse_decimal(text, text + fs::text_length(text));
  if (end != nullptr) *end = const_cast<char*>(text + parsed.length);
  return parsed.value;
}

namespace std {

// Any notation but scientific is refused. The library's declaration names
// its parameters with reserved names.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                         int precision) noexcept {
  char* end = nullptr;
  if (format == chars_format::scientific)
    end = fs::format_scientific(first, last, value, precision);
  if (end == nullptr) return {last, errc::value_too_large};
  return {end, errc()};
}

}  // namespace std
