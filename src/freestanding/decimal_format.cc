#include "freestanding/decimal_format.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "freestanding/big_integer.h"

namespace gpa::freestanding {
namespace {

// The largest numbers of the digits below: a denominator of 2^1074 (the
// smallest subnormal's), times 10 once and shifted by up to 31 bits, is 1110
// bits; the numerator stays below 20 times that, and a shift needs one limb
// more for a moment: 37 limbs, within a BigInteger's.
static_assert(BigInteger::kLimbs >= 37);
using Big = BigInteger;

// The decimal digits of m * 2^e (m > 0), one after another, each exact:
// the number is numerator / denominator * 10^exponent, 1 <= n / d < 10, and
// each digit takes its part out of the numerator.
class Digits {
 public:
  Digits(std::uint64_t m, int e) : numerator_(m), denominator_(1) {
    // 2^e2 <= m * 2^e < 2^(e2 + 1). 78913 / 2^18 is log10(2) a little low,
    // so k starts at or below the number's power of ten.
    const auto high = static_cast<std::uint32_t>(m >> 32);
    const int width = high != 0 ? 32 + static_cast<int>(std::bit_width(high))
                                : static_cast<int>(std::bit_width(static_cast<std::uint32_t>(m)));
    const int e2 = width - 1 + e;
    exponent_ = ((e2 * 78913) >> 18) - (e2 < 0 ? 1 : 0);
    // m * 2^e / 10^k = m * 2^(e - k) / 5^k.
    if (exponent_ >= 0) {
      denominator_.multiply_by_power_of_5(static_cast<std::uint32_t>(exponent_));
    } else {
      numerator_.multiply_by_power_of_5(static_cast<std::uint32_t>(-exponent_));
    }
    const int twos = e - exponent_;
    if (twos > 0) {
      numerator_.shift_left(static_cast<std::size_t>(twos));
    } else {
      denominator_.shift_left(static_cast<std::size_t>(-twos));
    }
    // Raise the power while the quotient is 10 or more; when it is less,
    // the numerator takes the factor 10 back.
    for (;;) {
      denominator_.multiply_add(10);
      if (compare(numerator_, denominator_) < 0) {
        numerator_.multiply_add(10);
        break;
      }
      ++exponent_;
    }
    // The denominator's top limb in [2^27, 2^28): its first 28 bits then
    // tell each digit to within one.
    const unsigned length = static_cast<unsigned>(denominator_.bit_length() % 32);
    const unsigned shift = (28 + 32 - length) % 32;
    numerator_.shift_left(shift);
    denominator_.shift_left(shift);
  }
  Digits(const Digits&) = delete;
  Digits& operator=(const Digits&) = delete;

  // The power of ten of the first digit.
  int exponent() const { return exponent_; }

  // The next digit, '0' to '9'.
  char next() {
    if (taken_) numerator_.multiply_add(10);
    taken_ = true;
    const std::size_t top = denominator_.size() - 1;
    std::uint32_t digit = numerator_.limb(top) / (denominator_.limb(top) + 1);
    numerator_.subtract_multiple(denominator_, digit);
    while (compare(numerator_, denominator_) >= 0) {
      numerator_.subtract(denominator_);
      ++digit;
    }
    return static_cast<char>('0' + digit);
  }

  // Whether the rest of the number, past the digits taken, rounds the last
  // of them up: more than half a unit of it, or exactly half and that digit
  // odd. With no digit taken the unit is the one of the digit in front of
  // the first. Call once, at the end.
  bool rest_rounds_up(bool last_odd) {
    if (!taken_) denominator_.multiply_add(10);
    numerator_.shift_left(1);
    const int order = compare(numerator_, denominator_);
    return order > 0 || (order == 0 && last_odd);
  }

 private:
  Big numerator_;
  Big denominator_;
  int exponent_;
  bool taken_ = false;
};

enum class Kind { kZero, kFinite, kInfinity, kNan };

struct Decoded {
  Kind kind;
  bool negative;
  std::uint64_t significand;  // the number is significand * 2^exponent
  int exponent;
};

Decoded decode(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  if (field == 0x7FF) return {significand != 0 ? Kind::kNan : Kind::kInfinity, negative, 0, 0};
  int exponent = -1074;
  if (field != 0) {
    significand |= std::uint64_t{1} << 52;
    exponent = field - 1075;
  } else if (significand == 0) {
    return {Kind::kZero, negative, 0, 0};
  }
  // Fewer bits, the same number: smaller numbers for the digits. (A loop:
  // a 64-bit count of zeros would be a runtime helper on a 386.)
  while ((significand & 1) == 0) {
    significand >>= 1;
    ++exponent;
  }
  return {Kind::kFinite, negative, significand, exponent};
}

// inf, -inf, nan or -nan, or nullptr when it does not fit.
char* write_special(char* first, const char* last, const Decoded& decoded) {
  const char* word = decoded.kind == Kind::kNan ? "nan" : "inf";
  const std::ptrdiff_t needed = decoded.negative ? 4 : 3;
  if (last - first < needed) return nullptr;
  if (decoded.negative) *first++ = '-';
  for (int i = 0; i < 3; ++i) *first++ = word[i];
  return first;
}

// Adds one unit of the last digit to the digits in [first, last), past a
// point among them. True when the carry went out of the first digit (they
// are all 0 then).
bool increment(const char* first, char* last) {
  while (last != first) {
    --last;
    if (*last == '.') continue;
    if (*last != '9') {
      ++*last;
      return false;
    }
    *last = '0';
  }
  return true;
}

bool is_odd_digit(char c) { return ((c - '0') & 1) != 0; }

std::size_t room(const char* first, const char* last) {
  return last > first ? static_cast<std::size_t>(last - first) : 0;
}

}  // namespace

char* format_scientific(char* first, char* last, double value, int precision) {
  const std::size_t places = precision < 0 ? 6 : static_cast<std::size_t>(precision);
  const Decoded decoded = decode(value);
  if (decoded.kind == Kind::kInfinity || decoded.kind == Kind::kNan) {
    return write_special(first, last, decoded);
  }
  // The sign, the digits with their point, and e+XX: the exponent's third
  // digit is checked for when it is known.
  const std::size_t needed = (decoded.negative ? 1 : 0) + 1 + (places > 0 ? places + 1 : 0) + 4;
  if (room(first, last) < needed) return nullptr;
  char* out = first;
  if (decoded.negative) *out++ = '-';
  char* const number = out;
  int exponent = 0;
  if (decoded.kind == Kind::kZero) {
    *out++ = '0';
    if (places > 0) *out++ = '.';
    for (std::size_t i = 0; i < places; ++i) *out++ = '0';
  } else {
    Digits digits(decoded.significand, decoded.exponent);
    exponent = digits.exponent();
    *out++ = digits.next();
    if (places > 0) *out++ = '.';
    for (std::size_t i = 0; i < places; ++i) *out++ = digits.next();
    if (digits.rest_rounds_up(is_odd_digit(out[-1])) && increment(number, out)) {
      *number = '1';  // 9.99 became 10.0: 1.00 with the next power
      ++exponent;
    }
  }
  const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  if (magnitude >= 100 && room(out, last) < 5) return nullptr;
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

}  // namespace gpa::freestanding
