#include "freestanding/single_rounding.h"

namespace gpa::freestanding {

std::uint32_t round_to_single(std::uint32_t sign, int exponent, std::uint32_t significand) {
  const int biased = exponent + kSingleBias;
  if (biased >= 0xFF) return sign | kSingleInfinity;
  // The bits that go: the round and sticky bits, and below the normals
  // those below 2^-149 too, 1 - biased more. Past 27 every bit is below
  // half of 2^-149, as with 27.
  int dropped = 2;
  if (biased <= 0) dropped = biased < -24 ? 27 : 3 - biased;
  const std::uint32_t half = std::uint32_t{1} << (dropped - 1);
  const std::uint32_t rest = significand & ((half << 1) - 1);
  std::uint32_t rounded = significand >> dropped;
  if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
  // A normal's hidden bit adds 1 to the exponent field, and a carry out of
  // the significand (up to the next power of two, the largest single up to
  // the infinity, the largest subnormal up to the smallest normal) one more.
  const std::uint32_t field = biased > 0 ? static_cast<std::uint32_t>(biased - 1) : 0;
  return sign | ((field << 23) + rounded);
}

}  // namespace gpa::freestanding
