// __extendsfdf2 and __truncdfsf2: a single widened to a double, exactly, and
// a double rounded to a single.
#include <bit>
#include <cstdint>

#include "freestanding/single_rounding.h"
#include "freestanding/soft_float.h"

namespace gpa::freestanding {
namespace {

constexpr std::uint64_t kDoubleSign = std::uint64_t{1} << 63;
constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kDoubleQuiet = std::uint64_t{1} << 51;
constexpr int kDoubleBias = 1023;

std::uint64_t widen(std::uint32_t a) {
  const std::uint64_t sign = (a & kSingleSign) != 0 ? kDoubleSign : 0;
  const std::uint32_t field = (a >> 23) & 0xFF;
  std::uint32_t fraction = a & kSingleFraction;
  if (field == 0xFF) {
    const std::uint64_t nan = fraction != 0 ? kDoubleQuiet : 0;
    return sign | (std::uint64_t{0x7FF} << 52) | nan | std::uint64_t{fraction} << 29;
  }
  if (field == 0 && fraction == 0) return sign;
  int exponent = static_cast<int>(field) - kSingleBias;
  if (field == 0) {  // a subnormal: its leading 1 moved up to the hidden bit
    const int shift = std::countl_zero(fraction) - 8;
    fraction = (fraction << shift) & kSingleFraction;
    exponent = 1 - kSingleBias - shift;
  }
  const auto biased = static_cast<std::uint64_t>(exponent + kDoubleBias);
  return sign | biased << 52 | std::uint64_t{fraction} << 29;
}

std::uint32_t narrow(std::uint64_t a) {
  const std::uint32_t sign = (a & kDoubleSign) != 0 ? kSingleSign : 0;
  const auto field = static_cast<int>((a >> 52) & 0x7FF);
  const std::uint64_t fraction = a & kDoubleFraction;
  if (field == 0x7FF) {
    if (fraction == 0) return sign | kSingleInfinity;
    return sign | kSingleInfinity | kSingleQuiet | static_cast<std::uint32_t>(fraction >> 29);
  }
  // Zero, and a subnormal double: far below half the smallest subnormal single.
  if (field == 0) return sign;
  // The first 25 bits of the 53 of the significand, and whether the other
  // 28 hold a 1.
  const std::uint64_t significand = fraction | std::uint64_t{1} << 52;
  const auto high = static_cast<std::uint32_t>(significand >> 28);
  const bool sticky = (significand & ((std::uint32_t{1} << 28) - 1)) != 0;
  return round_to_single(sign, field - kDoubleBias, high, sticky);
}

}  // namespace
}  // namespace gpa::freestanding

double __extendsfdf2(float a) {
  return std::bit_cast<double>(gpa::freestanding::widen(std::bit_cast<std::uint32_t>(a)));
}

float __truncdfsf2(double a) {
  return std::bit_cast<float>(gpa::freestanding::narrow(std::bit_cast<std::uint64_t>(a)));
}
