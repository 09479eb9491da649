// What the web build takes from the freestanding runtime (src/freestanding/)
// instead of the C and C++ libraries of emscripten: the decimal writer of a
// double, which libc++ 13 has not, and the decimal reader, which is smaller
// than the C library's.
#include <charconv>
#include <cstddef>

#include "freestanding/decimal_format.h"
#include "freestanding/decimal_parse.h"

namespace fs = gpa::freestanding;

extern "C" {

// The program reads only decimal numbers, and tells an overflow by the
// value (an infinity), never by errno; it writes doubles in scientific
// notation only.
double strtod(const char* text, char** end) {
  const char* last = text;
  while (*last != '\0') ++last;
  const fs::DecimalParse parsed = fs::parse_decimal(text, last);
  if (end != nullptr) *end = const_cast<char*>(text + parsed.length);
  return parsed.value;
}

}  // extern "C"

namespace std {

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
