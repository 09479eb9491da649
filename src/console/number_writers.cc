#include "console/number_writers.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <system_error>

namespace gpa {
namespace {

constexpr int kSignificant = 16;

// The first 16 significant digits of a positive finite `magnitude`, correctly
// rounded, as 0.d1 d2 ... d16 x 10^exponent.
struct DigitString {
  char digits[kSignificant];
  int exponent;
};

// False only if the conversion does not give the form d.ddddddddddddddde±x,
// which a finite double always has.
bool digit_string(double magnitude, DigitString& out) {
  char scientific[32];
  const auto converted = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                       std::chars_format::scientific, kSignificant - 1);
  if (converted.ec != std::errc()) return false;
  const std::string_view text(scientific, static_cast<std::size_t>(converted.ptr - scientific));
  const std::size_t e = text.find('e');
  if (e != kSignificant + 1 || text[1] != '.') return false;
  const char* from = text.data() + e + 1;
  const char* end = text.data() + text.size();
  if (from != end && *from == '+') ++from;  // from_chars takes a minus sign only
  int exponent = 0;
  const auto parsed = std::from_chars(from, end, exponent);
  if (parsed.ec != std::errc() || parsed.ptr != end) return false;
  out.digits[0] = text[0];
  std::copy_n(text.data() + 2, kSignificant - 1, out.digits + 1);
  out.exponent = exponent + 1;
  return true;
}

// The digits that the rounding retains, with room for a carry in front: at
// most 39 integer digits and 6 places. `exponent` is the digit string's,
// raised by 1 when a carry added a digit in front.
struct RetainedDigits {
  char storage[1 + 39 + 6];
  std::size_t start = 1;
  std::size_t size = 0;
  int exponent = 0;
  std::string_view view() const { return {storage + start, size}; }
};

// Keeps the first `kept_count` digits of `digits` (0 or more), every one past
// the 16th a 0, and rounds them up when the next digit is 5 or more: an exact
// half goes away from zero.
RetainedDigits round_digits(const DigitString& digits, int kept_count) {
  RetainedDigits retained;
  retained.exponent = digits.exponent;
  char* kept = retained.storage + retained.start;
  const int copied = std::min(kept_count, kSignificant);
  std::copy_n(digits.digits, copied, kept);
  std::fill(kept + copied, kept + kept_count, '0');
  retained.size = static_cast<std::size_t>(kept_count);
  const int next = kept_count < kSignificant ? digits.digits[kept_count] - '0' : 0;
  if (next < 5) return retained;
  std::size_t i = retained.size;
  while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
  if (i > 0) {
    ++kept[i - 1];
  } else {  // the carry adds a digit in front
    --retained.start;
    retained.storage[retained.start] = '1';
    ++retained.size;
    ++retained.exponent;
  }
  return retained;
}

// Zero with `places` zeros behind the point, and no point for 0 places.
void lay_out_zero(FixedText& text, int places) {
  text.append('0');
  if (places > 0) {
    text.append('.');
    text.append(static_cast<std::size_t>(places), '0');
  }
}

// The retained digits as an integer part (0 when `exponent` is 0 or below)
// and, for 1 place or more, a point and the places, behind the zeros that a
// negative `exponent` puts in front.
void lay_out(FixedText& text, const RetainedDigits& retained, int places) {
  const std::string_view digits = retained.view();
  const int exponent = retained.exponent;
  std::size_t used = 0;
  if (exponent > 0) {
    used = static_cast<std::size_t>(exponent);
    text.append(digits.substr(0, used));
  } else {
    text.append('0');
  }
  if (places > 0) {
    text.append('.');
    if (exponent < 0) text.append(static_cast<std::size_t>(std::min(places, -exponent)), '0');
    text.append(digits.substr(used));
  }
}

}  // namespace

void write_whole_number(TextOutput& out, std::uint16_t value) {
  // The digits from the last one, at most 5.
  char digits[5];
  std::size_t first = sizeof digits;
  do {
    digits[--first] = static_cast<char>('0' + value % 10);
    value = static_cast<std::uint16_t>(value / 10);
  } while (value != 0);
  out.write({digits + first, sizeof digits - first});
}

FixedText fixed_text(float value, int places) {
  places = std::clamp(places, 0, 6);
  FixedText text;
  if (value == 0) {
    lay_out_zero(text, places);
    return text;
  }
  if (std::signbit(value)) text.append('-');
  if (!std::isfinite(value)) {
    text.append(std::isnan(value) ? "nan" : "inf");
    return text;
  }
  const double magnitude = std::fabs(static_cast<double>(value));
  DigitString digits;
  [[maybe_unused]] const bool converted = digit_string(magnitude, digits);
  assert(converted);  // a finite value always converts
  const int kept_count = digits.exponent + places;
  if (kept_count < 0) {  // below one unit of the last place: nothing to round
    lay_out_zero(text, places);
    return text;
  }
  lay_out(text, round_digits(digits, kept_count), places);
  return text;
}

void write_fixed(TextOutput& out, float value, int places) {
  out.write(fixed_text(value, places).view());
}

}  // namespace gpa
