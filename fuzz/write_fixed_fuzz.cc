// Fuzzes write_fixed on every finite single-precision value and 0 to 4
// places against texts worked out here from the rules alone. The float's
// exact decimal expansion comes from its bits (its significand times a power
// of two, in whole numbers of any size); it is rounded to 16 significant
// digits, to the nearest; the 16-digit string is then rounded at the place,
// a 5 or more in the next digit rounding up in magnitude, by whole-number
// arithmetic; and the text is laid out from the result. Where the rules leave
// the 16th digit open (an exact half, and from 10^20 up digits after the
// 16th from one half to 0.5002 of a unit) either text is accepted, and a text
// longer than 23 characters, which the rules do not define, is not checked.
//
// Input: four bytes, the value's bits; one byte, the places (modulo 5).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "big_number.h"
#include "console/console_output.h"
#include "console/number_writers.h"
#include "support/collecting_output.h"

namespace {

using gpa::testing::CollectingOutput;

[[noreturn]] void fail(float value, int places, const std::string& got, const std::string& want) {
  std::fprintf(stderr, "write_fixed(%.9g, %d): got \"%s\", want \"%s\"\n",
               static_cast<double>(value), places, got.c_str(), want.c_str());
  std::abort();
}

// The exact decimal expansion of a finite, non-zero float's magnitude:
// 0.digits x 10^exponent, the first digit not 0.
struct Expansion {
  std::string digits;
  int exponent;
};

Expansion exact_expansion(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 23 & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  // magnitude = significand * 2^power
  const std::uint32_t significand = biased == 0 ? fraction : fraction | 0x800000;
  const int power = (biased == 0 ? 1 : biased) - 127 - 23;
  BigNumber number(significand);
  int decimals = 0;  // magnitude = number / 10^decimals
  if (power >= 0) {
    number = number.shifted_left(static_cast<std::size_t>(power));
  } else {
    for (int i = 0; i < -power; ++i) number.multiply_add(5);  // m / 2^k = m * 5^k / 10^k
    decimals = -power;
  }
  std::string digits = number.decimal();
  return {digits, static_cast<int>(digits.size()) - decimals};
}

// A 16-digit string as a whole number from 10^15 to 10^16 - 1, and its
// exponent: the value is 0.d1 ... d16 x 10^exponent.
struct Sixteen {
  std::uint64_t digits;
  int exponent;
};

constexpr std::uint64_t ten_to(int count) {
  std::uint64_t power = 1;
  for (int i = 0; i < count; ++i) power *= 10;
  return power;
}

// The 16-digit strings the rules allow for an expansion: rounded down, up,
// or either way where the rules leave that open.
struct Rounded {
  Sixteen down, up;
  bool down_allowed, up_allowed;
};

Rounded sixteen_digits(const Expansion& x) {
  std::string first = x.digits.substr(0, 16);
  first.resize(16, '0');
  const std::string tail = x.digits.size() > 16 ? x.digits.substr(16) : "";
  const Sixteen down{std::stoull(first), x.exponent};
  Sixteen up{down.digits + 1, x.exponent};
  if (up.digits == ten_to(16)) up = {ten_to(15), x.exponent + 1};
  // How the digits after the 16th compare with one half of a unit of the 16th.
  const bool beyond_half_digit = !tail.empty() && tail[0] > '5';
  const bool starts_half = !tail.empty() && tail[0] == '5';
  const bool exact_half = starts_half && tail.find_first_not_of('0', 1) == std::string::npos;
  const bool above_half = beyond_half_digit || (starts_half && !exact_half);
  // From 10^20 up: from one half to 0.5002 of a unit may go either way.
  std::string four = tail.substr(0, 4);
  four.resize(4, '0');
  const bool open_window = x.exponent >= 21 && (four == "5000" || four == "5001");
  if (exact_half || open_window) return {down, up, true, true};
  return {down, up, !above_half, above_half};
}

// The text of a non-zero value, given its sign and its 16-digit string,
// with `places` places: the 16-digit value times 10^places rounded to a
// whole number (a 5 or more in the first digit dropped rounds up), laid out
// with a point in front of its last `places` digits.
std::string fixed_from(bool negative, const Sixteen& s, int places) {
  const int dropped = 16 - s.exponent - places;  // digits of the 16 that fall behind the last place
  std::string scaled;
  if (dropped <= 0) {
    scaled = std::to_string(s.digits) + std::string(static_cast<std::size_t>(-dropped), '0');
  } else if (dropped <= 16) {
    scaled = std::to_string((s.digits + 5 * ten_to(dropped - 1)) / ten_to(dropped));
  } else {
    scaled = "0";
  }
  if (scaled.size() < static_cast<std::size_t>(places) + 1) {
    scaled.insert(0, static_cast<std::size_t>(places) + 1 - scaled.size(), '0');
  }
  const std::size_t whole = scaled.size() - static_cast<std::size_t>(places);
  std::string text = negative ? "-" : "";
  text += scaled.substr(0, whole);
  if (places > 0) text += "." + scaled.substr(whole);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  float value = 0;
  std::memcpy(&value, data, sizeof value);
  const int places = data[4] % 5;

  const std::string text(gpa::fixed_text(value, places).view());
  CollectingOutput written;
  gpa::write_fixed(written, value, places);
  if (written.text() != text) fail(value, places, written.text(), text);
  if (!std::isfinite(value)) return 0;  // never written; any text will do

  if (value == 0) {
    const std::string want =
        places == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(places), '0');
    if (text != want) fail(value, places, text, want);
    return 0;
  }
  const Rounded r = sixteen_digits(exact_expansion(value));
  const bool negative = std::signbit(value);
  const std::string down = fixed_from(negative, r.down, places);
  const std::string up = fixed_from(negative, r.up, places);
  if ((r.down_allowed && text == down) || (r.up_allowed && text == up)) return 0;
  // A text the rules allow that is longer than 23 characters: no text is defined.
  if ((r.down_allowed && down.size() > 23) || (r.up_allowed && up.size() > 23)) return 0;
  fail(value, places, text, r.down_allowed ? down : up);
  return 0;
}
