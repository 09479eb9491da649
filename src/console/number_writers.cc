#include "console/number_writers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace gpa {

void write_whole_number(TextOutput& out, std::uint16_t value) {
  char digits[8];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.write({digits, static_cast<std::size_t>(result.ptr - digits)});
}

std::string fixed_text(float value, int places) {
  constexpr int kSignificant = 16;
  places = std::clamp(places, 0, 6);
  std::string zero_places;  // the fraction of a zero: nothing, or a point and zeros
  if (places > 0) zero_places.append(1, '.').append(static_cast<std::size_t>(places), '0');
  if (value == 0) return "0" + zero_places;

  std::string text = std::signbit(value) ? "-" : "";
  const double magnitude = std::fabs(static_cast<double>(value));
  if (!std::isfinite(magnitude)) return text + (std::isnan(magnitude) ? "nan" : "inf");

  // d.ddddddddddddddde±x: the 16 digits, correctly rounded, and their exponent.
  char scientific[40];
  const auto converted = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                       std::chars_format::scientific, kSignificant - 1);
  *converted.ptr = '\0';
  std::string digits(1, scientific[0]);
  digits.append(scientific + 2, kSignificant - 1);
  // As 0.d1 d2 ... d16 x 10^exponent.
  int exponent = std::atoi(scientific + kSignificant + 2) + 1;

  const int kept_count = exponent + places;
  if (kept_count < 0) return text + "0" + zero_places;
  std::string kept = digits.substr(0, static_cast<std::size_t>(std::min(kept_count, kSignificant)));
  if (kept_count > kSignificant) kept.append(static_cast<std::size_t>(kept_count - kSignificant), '0');
  const int next = kept_count < kSignificant ? digits[static_cast<std::size_t>(kept_count)] - '0' : 0;
  if (next >= 5) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i > 0) {
      ++kept[i - 1];
    } else {  // the carry adds a digit in front
      kept.insert(kept.begin(), '1');
      ++exponent;
    }
  }

  std::size_t used = 0;
  if (exponent > 0) {
    used = static_cast<std::size_t>(exponent);
    text.append(kept, 0, used);
  } else {
    text += '0';
  }
  if (places > 0) {
    text += '.';
    if (exponent < 0) text.append(static_cast<std::size_t>(std::min(places, -exponent)), '0');
    text.append(kept, used, std::string::npos);
  }
  return text;
}

void write_fixed(TextOutput& out, float value, int places) { out.write(fixed_text(value, places)); }

}  // namespace gpa
