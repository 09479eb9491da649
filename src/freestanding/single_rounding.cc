#include "freestanding/single_rounding.h"

namespace gpa::freestanding {

std::uint32_t round_to_single(std::uint32_t sign, int exponent, std::uint32_t significand,
                              bool sticky) {
  const int biased = exponent + kSingleBias;
  if (biased >= 0xFF) return sign | kSingleInfinity;
  // Below the normals, the bits below 2^-149 go: 2 - biased more of them.
  // Past 26, every bit is below half of 2^-149, as with 26.
  int dropped = 1;
  if (biased <= 0) dropped = 2 - biased > 26 ? 26 : 2 - biased;
  const std::uint32_t half = std::uint32_t{1} << (dropped - 1);
  const bool round_bit = (significand & half) != 0;
  sticky = sticky || (significand & (half - 1)) != 0;
  std::uint32_t rounded = significand >> dropped;
  if (round_bit && (sticky || (rounded & 1) != 0)) ++rounded;
  // A normal's hidden bit adds 1 to the exponent field, and a carry out of
  // the significand (up to the next power of two, the largest single up to
  // the infinity, the largest subnormal up to the smallest normal) one more.
  const std::uint32_t field = biased > 0 ? static_cast<std::uint32_t>(biased - 1) : 0;
  return sign | ((field << 23) + rounded);
}

}  // namespace gpa::freestanding
