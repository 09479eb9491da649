// __divsf3: a single-precision division by long division, one quotient bit
// a step, in 32-bit integers.
#include <bit>
#include <cstdint>

#include "freestanding/single_rounding.h"
#include "freestanding/soft_float.h"

namespace gpa::freestanding {
namespace {

// A finite nonzero magnitude as significand * 2^exponent, the significand
// in [2^23, 2^24): a subnormal's moved up to the hidden bit.
struct Unpacked {
  std::uint32_t significand;
  int exponent;
};

Unpacked unpack(std::uint32_t magnitude) {
  const auto field = static_cast<int>(magnitude >> 23);
  const std::uint32_t fraction = magnitude & kSingleFraction;
  if (field != 0) return {fraction | kSingleHidden, field - kSingleBias - 23};
  const int shift = std::countl_zero(fraction) - 8;
  return {fraction << shift, 1 - kSingleBias - 23 - shift};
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

  const Unpacked x = unpack(magnitude_a);
  const Unpacked y = unpack(magnitude_b);
  // The quotient is r / y.significand * 2^exponent with r / y.significand
  // in [1, 2).
  std::uint32_t r = x.significand;
  int exponent = x.exponent - y.exponent;
  if (r < y.significand) {
    r <<= 1;
    --exponent;
  }
  // 25 bits of it, from the 1 in front of the point: the 24 of the
  // significand and one to round by. r stays below 2^26.
  std::uint32_t quotient = 0;
  for (int i = 0; i < 25; ++i) {
    quotient <<= 1;
    if (r >= y.significand) {
      r -= y.significand;
      quotient |= 1;
    }
    r <<= 1;
  }
  return round_to_single(sign, exponent, quotient, r != 0);
}

}  // namespace
}  // namespace gpa::freestanding

float __divsf3(float a, float b) {
  using gpa::freestanding::divide;
  return std::bit_cast<float>(
      divide(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b)));
}
