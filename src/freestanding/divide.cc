// __divsf3: a single-precision division by long division, one quotient bit
// a step, in 32-bit integers.
#include <bit>
#include <cstdint>

#include "freestanding/single_rounding.h"
#include "freestanding/soft_float.h"

namespace gpa::freestanding {
namespace {

// The significand of a finite nonzero magnitude, in [2^23, 2^24): a
// subnormal's leading 1 moved up to the hidden bit. `exponent` is set to
// the power of two of the significand's last bit.
std::uint32_t significand(std::uint32_t magnitude, int& exponent) {
  const auto field = static_cast<int>(magnitude >> 23);
  const std::uint32_t fraction = magnitude & kSingleFraction;
  if (field != 0) {
    exponent = field - kSingleBias - 23;
    return fraction | kSingleHidden;
  }
  const int shift = std::countl_zero(fraction) - 8;
  exponent = 1 - kSingleBias - 23 - shift;
  return fraction << shift;
}

std::uint32_t divide(std::uint32_t a, std::uint32_t b) {
  constexpr std::uint32_t kDefaultNan = 0xFFC00000;
  const std::uint32_t sign = (a ^ b) & kSingleSign;
  const std::uint32_t magnitude_a = a & ~kSingleSign;
  const std::uint32_t magnitude_b = b & ~kSingleSign;
  if (magnitude_a > kSingleInfinity) return a | kSingleQuiet;
  if (magnitude_b > kSingleInfinity) return b | kSingleQuiet;
  if (magnitude_a == kSingleInfinity) {
    return magnitude_b == kSingleInfinity ? kDefaultNan : sign | kSingleInfinity;
  }
  if (magnitude_b == kSingleInfinity) return sign;
  if (magnitude_b == 0) return magnitude_a == 0 ? kDefaultNan : sign | kSingleInfinity;
  if (magnitude_a == 0) return sign;

  int exponent_a = 0;
  int exponent_b = 0;
  std::uint32_t r = significand(magnitude_a, exponent_a);
  const std::uint32_t divisor = significand(magnitude_b, exponent_b);
  // The quotient is r / divisor * 2^exponent with r / divisor in [1, 2).
  int exponent = exponent_a - exponent_b;
  if (r < divisor) {
    r <<= 1;
    --exponent;
  }
  // 25 bits of it, from the 1 in front of the point: the 24 of the
  // significand and one to round by; then the sticky bit, set when a
  // remainder is left. r stays below 2^26.
  std::uint32_t quotient = 0;
  for (int i = 0; i < 25; ++i) {
    quotient <<= 1;
    if (r >= divisor) {
      r -= divisor;
      quotient |= 1;
    }
    r <<= 1;
  }
  return round_to_single(sign, exponent, quotient << 1 | (r != 0 ? 1 : 0));
}

}  // namespace
}  // namespace gpa::freestanding

float __divsf3(float a, float b) {
  using gpa::freestanding::divide;
  return std::bit_cast<float>(
      divide(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b)));
}
