// __extendsfdf2 and __truncdfsf2: a single widened to a double, exactly, and
// a double rounded to a single. A double is handled as its two 32-bit
// halves: the high one holds the sign, the exponent and the fraction's top
// 20 bits, the low one the fraction's other 32.
#include <bit>
#include <cstdint>

#include "freestanding/single_rounding.h"
#include "freestanding/soft_float.h"

namespace gpa::freestanding {
namespace {

constexpr std::uint32_t kDoubleInfinity = 0x7FF00000;  // of the high half
constexpr std::uint32_t kDoubleQuiet = 0x00080000;     // of the high half
constexpr std::uint32_t kDoubleHighFraction = 0x000FFFFF;
constexpr int kDoubleBias = 1023;

std::uint64_t from_halves(std::uint32_t high, std::uint32_t low) {
  return std::uint64_t{high} << 32 | low;
}

std::uint64_t widen(std::uint32_t a) {
  const std::uint32_t sign = a & kSingleSign;
  const std::uint32_t field = (a >> 23) & 0xFF;
  std::uint32_t fraction = a & kSingleFraction;
  // The single's 23 fraction bits become the double's top 23: 20 in the
  // high half, 3 in the low one.
  if (field == 0xFF) {
    const std::uint32_t quiet = fraction != 0 ? kDoubleQuiet : 0;
    return from_halves(sign | kDoubleInfinity | quiet | fraction >> 3, fraction << 29);
  }
  if (field == 0 && fraction == 0) return from_halves(sign, 0);
  int exponent = static_cast<int>(field) - kSingleBias;
  if (field == 0) {  // a subnormal: its leading 1 moved up to the hidden bit
    const int shift = std::countl_zero(fraction) - 8;
    fraction = (fraction << shift) & kSingleFraction;
    exponent = 1 - kSingleBias - shift;
  }
  const auto biased = static_cast<std::uint32_t>(exponent + kDoubleBias);
  return from_halves(sign | biased << 20 | fraction >> 3, fraction << 29);
}

std::uint32_t narrow(std::uint64_t a) {
  const auto high = static_cast<std::uint32_t>(a >> 32);
  const auto low = static_cast<std::uint32_t>(a);
  const std::uint32_t sign = high & kSingleSign;
  const auto field = static_cast<int>((high >> 20) & 0x7FF);
  const std::uint32_t fraction = high & kDoubleHighFraction;
  if (field == 0x7FF) {
    if (fraction == 0 && low == 0) return sign | kSingleInfinity;
    return sign | kSingleInfinity | kSingleQuiet | fraction << 3 | low >> 29;
  }
  // Zero, and a subnormal double: far below half the smallest subnormal single.
  if (field == 0) return sign;
  // The first 26 bits of the 53 of the significand, and a sticky bit for
  // the other 27.
  const std::uint32_t significand = kSingleHidden << 2 | fraction << 5 | low >> 27;
  const std::uint32_t sticky = (low & 0x07FFFFFF) != 0 ? 1 : 0;
  return round_to_single(sign, field - kDoubleBias, significand | sticky);
}

}  // namespace
}  // namespace gpa::freestanding

double __extendsfdf2(float a) {
  return std::bit_cast<double>(gpa::freestanding::widen(std::bit_cast<std::uint32_t>(a)));
}

float __truncdfsf2(double a) {
  return std::bit_cast<float>(gpa::freestanding::narrow(std::bit_cast<std::uint64_t>(a)));
}
