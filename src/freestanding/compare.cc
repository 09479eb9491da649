// The comparisons of singles and of doubles: the order of the two numbers,
// and each relation's answer in the form the compiler tests.
#include <bit>
#include <cstdint>

#include "freestanding/soft_float.h"

namespace gpa::freestanding {
namespace {

enum class Order { less, equal, greater, unordered };

// How a compares with b, both given by their bits: `Bits` is std::uint32_t
// for singles and std::uint64_t for doubles.
template <typename Bits>
Order order(Bits a, Bits b) {
  constexpr Bits kSign = Bits{1} << (sizeof(Bits) * 8 - 1);
  // An infinity's bits: the exponent field all ones, the fraction zero.
  constexpr Bits kInfinity = sizeof(Bits) == 4 ? Bits{0x7F800000} : Bits{0x7FF} << 52;
  const Bits magnitude_a = a & ~kSign;
  const Bits magnitude_b = b & ~kSign;
  if (magnitude_a > kInfinity || magnitude_b > kInfinity) return Order::unordered;
  if (a == b || (magnitude_a | magnitude_b) == 0) return Order::equal;  // -0 == +0
  // Magnitudes order as their bits do; between two negatives the larger
  // one is the lesser number.
  const bool negative_a = (a & kSign) != 0;
  if (negative_a != ((b & kSign) != 0)) return negative_a ? Order::less : Order::greater;
  return (magnitude_a < magnitude_b) != negative_a ? Order::less : Order::greater;
}

Order order(float a, float b) {
  return order(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b));
}
Order order(double a, double b) {
  return order(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b));
}

// The answers: -1 less, 0 equal, 1 greater, and for unordered numbers the
// value that makes the relation tested false.
int equality(Order o) { return o == Order::equal ? 0 : 1; }
int for_less(Order o) {
  if (o == Order::less) return -1;
  return o == Order::equal ? 0 : 1;
}
int for_greater(Order o) {
  if (o == Order::greater) return 1;
  return o == Order::equal ? 0 : -1;
}
int unordered(Order o) { return o == Order::unordered ? 1 : 0; }

}  // namespace
}  // namespace gpa::freestanding

using gpa::freestanding::order;

int __eqsf2(float a, float b) { return gpa::freestanding::equality(order(a, b)); }
int __eqdf2(double a, double b) { return gpa::freestanding::equality(order(a, b)); }
int __ltsf2(float a, float b) { return gpa::freestanding::for_less(order(a, b)); }
int __ltdf2(double a, double b) { return gpa::freestanding::for_less(order(a, b)); }
int __gtsf2(float a, float b) { return gpa::freestanding::for_greater(order(a, b)); }
int __gtdf2(double a, double b) { return gpa::freestanding::for_greater(order(a, b)); }
int __unordsf2(float a, float b) { return gpa::freestanding::unordered(order(a, b)); }
int __unorddf2(double a, double b) { return gpa::freestanding::unordered(order(a, b)); }
