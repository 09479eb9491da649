// The comparisons of singles and of doubles. Each answers -1, 0 or 1 as a is
// below, equal to or above b, and for a NaN the value that makes false the
// one relation the compiler tests it for (as GCC's own runtime does).
#include <bit>
#include <cstdint>

#include "freestanding/soft_float.h"

namespace gpa::freestanding {
namespace {

// A number's bits as a sign and a magnitude: a double's high half and its
// low one, or a single's bits and 0.
struct Halves {
  std::uint32_t high;
  std::uint32_t low;
};

Halves halves(float a) { return {std::bit_cast<std::uint32_t>(a), 0}; }
Halves halves(double a) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  return {static_cast<std::uint32_t>(bits >> 32), static_cast<std::uint32_t>(bits)};
}

// Whether `a` is a NaN, where `infinity` is an infinity's high half.
bool is_nan(Halves a, std::uint32_t infinity) {
  const std::uint32_t magnitude = a.high & 0x7FFFFFFF;
  return magnitude > infinity || (magnitude == infinity && a.low != 0);
}

// -1, 0 or 1 as a is below, equal to or above b; `unordered` when either is
// a NaN. -0 equals +0.
int order(Halves a, Halves b, std::uint32_t infinity, int unordered) {
  if (is_nan(a, infinity) || is_nan(b, infinity)) return unordered;
  const std::uint32_t magnitude_a = a.high & 0x7FFFFFFF;
  const std::uint32_t magnitude_b = b.high & 0x7FFFFFFF;
  if ((magnitude_a | magnitude_b | a.low | b.low) == 0) return 0;  // two zeros
  const bool negative_a = a.high != magnitude_a;
  if (negative_a != (b.high != magnitude_b)) return negative_a ? -1 : 1;
  // The same sign: the magnitudes order as their bits do, and between two
  // negative numbers the larger magnitude is the lesser number.
  if (magnitude_a == magnitude_b && a.low == b.low) return 0;
  const bool below = magnitude_a < magnitude_b || (magnitude_a == magnitude_b && a.low < b.low);
  return below != negative_a ? -1 : 1;
}

constexpr std::uint32_t kSingleInfinity = 0x7F800000;
constexpr std::uint32_t kDoubleInfinity = 0x7FF00000;

}  // namespace
}  // namespace gpa::freestanding

using gpa::freestanding::halves;
using gpa::freestanding::kDoubleInfinity;
using gpa::freestanding::kSingleInfinity;
using gpa::freestanding::order;

// == is false for a NaN when the answer is not 0, < when it is not below 0,
// > when it is not above 0; 2 is none of the answers for numbers.
int __eqsf2(float a, float b) { return order(halves(a), halves(b), kSingleInfinity, 1); }
int __ltsf2(float a, float b) { return order(halves(a), halves(b), kSingleInfinity, 1); }
int __ltdf2(double a, double b) { return order(halves(a), halves(b), kDoubleInfinity, 1); }
int __gtsf2(float a, float b) { return order(halves(a), halves(b), kSingleInfinity, -1); }
int __gtdf2(double a, double b) { return order(halves(a), halves(b), kDoubleInfinity, -1); }
int __unordsf2(float a, float b) { return order(halves(a), halves(b), kSingleInfinity, 2) == 2; }
