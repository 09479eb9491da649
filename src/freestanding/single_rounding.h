// What the single-precision results of soft_float.h share: the fields of a
// single's bits, and the rounding of an exact result into them.
#pragma once

#include <cstdint>

namespace gpa::freestanding {

inline constexpr std::uint32_t kSingleSign = 0x80000000;
inline constexpr std::uint32_t kSingleInfinity = 0x7F800000;  // the exponent field, all ones
inline constexpr std::uint32_t kSingleQuiet = 0x00400000;     // a NaN's quiet bit
inline constexpr std::uint32_t kSingleFraction = 0x007FFFFF;
inline constexpr std::uint32_t kSingleHidden = 0x00800000;
inline constexpr int kSingleBias = 127;

// The single nearest to the number significand * 2^(exponent - 25) with
// `sign` (its bit 31 only), an exact half going to the even one. The
// significand has 26 bits, 2^25 <= significand < 2^26: the 24 of a
// single's significand, one to round by, and a last one that is set when
// the exact number has more bits that are not all zero (a sticky bit).
// Beyond the largest single the result is an infinity; below the smallest
// normal one it is rounded to a subnormal or a zero.
std::uint32_t round_to_single(std::uint32_t sign, int exponent, std::uint32_t significand);

}  // namespace gpa::freestanding
