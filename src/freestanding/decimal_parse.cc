#include "freestanding/decimal_parse.h"

#include <bit>
#include <cstdint>

#include "freestanding/big_integer.h"

namespace gpa::freestanding {
namespace {

// Past this many significant digits only whether one is nonzero counts: a
// double has at most 767 significant digits and a point halfway between two
// neighbouring doubles 768 ((2^54 - 1) * 2^-1075), so every point where the
// rounding changes is a multiple of the last kept digit's unit and none lies
// strictly between the kept digits and the number.
constexpr std::size_t kMaxDigits = 800;

// The largest numbers of the exact reading. With d <= 800 digits D and the
// number D * 10^E between 10^-325 and 10^309: for E >= 0, D * 5^E is below
// 10^309 (1027 bits); for E < 0, D has at most 2658 bits and 5^-E, with -E
// at most 1123, 2608 bits. The quotient's loop needs one bit more than the
// larger, and a shift one limb more for a moment: 85 limbs, within a
// BigInteger's.
static_assert(BigInteger::kLimbs >= 85);
using Big = BigInteger;

constexpr std::int64_t kExponentLimit = 999999999;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7FF} << 52;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << 52;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The digits of the number without its point: those before it, then those
// after it.
struct DigitRun {
  const char* integer;
  std::size_t integer_count;
  const char* fraction;
  std::size_t fraction_count;
  std::size_t count() const { return integer_count + fraction_count; }
  int at(std::size_t i) const {
    return (i < integer_count ? integer[i] : fraction[i - integer_count]) - '0';
  }
};

struct Rounded {
  std::uint64_t bits;  // of the magnitude
  bool out_of_range;
};

// The double nearest to r / v * 2^binary_exponent (ties to even), r and v
// nonzero; `sticky` when the true number is a little above that (digits
// past the kept ones). Destroys r and v.
Rounded round_quotient(Big& r, Big& v, int binary_exponent, bool sticky) {
  // Bring v * 2^a to r * 2^c's length, so that v <= r < 2v after one more
  // step: then r / v is in [1, 2) and the number is that times 2^e2.
  int e2 = binary_exponent;
  const std::size_t r_bits = r.bit_length();
  const std::size_t v_bits = v.bit_length();
  if (r_bits > v_bits) {
    v.shift_left(r_bits - v_bits);
    e2 += static_cast<int>(r_bits - v_bits);
  } else {
    r.shift_left(v_bits - r_bits);
    e2 -= static_cast<int>(v_bits - r_bits);
  }
  if (compare(r, v) < 0) {
    r.shift_left(1);
    --e2;
  }
  if (e2 > 1023) return {kInfinityBits, true};
  if (e2 < -1075) return {0, true};  // below half the smallest subnormal

  // 54 bits of the quotient, the first of them the 1 in front of the point:
  // the 53 of a normal double and one to round by.
  std::uint64_t quotient = 0;
  for (int i = 0; i < 54; ++i) {
    if (i > 0) r.shift_left(1);
    quotient <<= 1;
    if (compare(r, v) >= 0) {
      r.subtract(v);
      quotient |= 1;
    }
  }
  sticky = sticky || !r.is_zero();

  if (e2 >= -1022) {
    std::uint64_t significand = quotient >> 1;
    if ((quotient & 1) != 0 && (sticky || (significand & 1) != 0)) ++significand;
    // The hidden bit adds 1 to the biased exponent e2 + 1022, and a carry
    // out of the significand one more.
    const std::uint64_t bits = (static_cast<std::uint64_t>(e2 + 1022) << 52) + significand;
    if (bits >= kInfinityBits) return {kInfinityBits, true};
    return {bits, false};
  }
  // A subnormal keeps the bits down to 2^-1074: e2 + 1075 of them (0 to 52).
  const int dropped = 54 - (e2 + 1075);  // 2 to 54
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  const bool round_bit = (quotient & half) != 0;
  sticky = sticky || (quotient & (half - 1)) != 0;
  std::uint64_t significand = quotient >> dropped;
  if (round_bit && (sticky || (significand & 1) != 0)) ++significand;
  // Tiny as the C library judges it, after rounding: still below 2^-1022
  // when rounded to 53 bits as if the exponent had no lower limit. Only a
  // quotient of 54 ones at 2^-1023 rounds to 2^-1022 that way.
  const bool tiny = significand < kHiddenBit || (e2 == -1023 && quotient != (kHiddenBit << 2) - 1);
  return {significand, tiny && (round_bit || sticky)};
}

}  // namespace

DecimalParse parse_decimal(const char* first, const char* last) {
  DecimalParse result;
  const char* p = first;
  while (p != last && is_space(*p)) ++p;
  bool negative = false;
  if (p != last && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  DigitRun run{p, 0, p, 0};
  while (p != last && is_digit(*p)) ++p;
  run.integer_count = static_cast<std::size_t>(p - run.integer);
  if (p != last && *p == '.') {
    run.fraction = ++p;
    while (p != last && is_digit(*p)) ++p;
    run.fraction_count = static_cast<std::size_t>(p - run.fraction);
  }
  if (run.count() == 0) return result;

  std::int64_t exponent = 0;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool exponent_negative = false;
    if (q != last && (*q == '+' || *q == '-')) {
      exponent_negative = *q == '-';
      ++q;
    }
    if (q != last && is_digit(*q)) {
      for (; q != last && is_digit(*q); ++q) {
        exponent = exponent * 10 + (*q - '0');
        if (exponent > kExponentLimit) exponent = kExponentLimit;
      }
      if (exponent_negative) exponent = -exponent;
      p = q;
    }
  }
  result.length = static_cast<std::size_t>(p - first);

  // The significant digits: from the first nonzero one to the last.
  const std::size_t count = run.count();
  std::size_t begin = 0;
  while (begin < count && run.at(begin) == 0) ++begin;
  std::uint64_t bits = 0;
  if (begin < count) {
    std::size_t end = count;
    while (run.at(end - 1) == 0) --end;
    // The power of ten of the first significant digit.
    const std::int64_t leading = static_cast<std::int64_t>(run.integer_count) -
                                 static_cast<std::int64_t>(begin) - 1 + exponent;
    if (leading >= 309) {  // at least 1e309
      bits = kInfinityBits;
      result.out_of_range = true;
    } else if (leading <= -325) {  // below 1e-324, under half the smallest subnormal
      result.out_of_range = true;
    } else {
      const bool sticky = end - begin > kMaxDigits;
      if (sticky) end = begin + kMaxDigits;
      // The number is digits * 10^scale.
      const int scale = static_cast<int>(leading) - static_cast<int>(end - begin - 1);
      Big r;
      std::uint32_t chunk = 0;
      std::uint32_t chunk_scale = 1;
      for (std::size_t i = begin; i < end; ++i) {
        chunk = chunk * 10 + static_cast<std::uint32_t>(run.at(i));
        chunk_scale *= 10;
        if (chunk_scale == 1000000000 || i + 1 == end) {
          r.multiply_add(chunk_scale, chunk);
          chunk = 0;
          chunk_scale = 1;
        }
      }
      Big v(1);
      if (scale >= 0) {
        r.multiply_by_power_of_5(static_cast<std::uint32_t>(scale));
      } else {
        v.multiply_by_power_of_5(static_cast<std::uint32_t>(-scale));
      }
      const Rounded rounded = round_quotient(r, v, scale, sticky);
      bits = rounded.bits;
      result.out_of_range = rounded.out_of_range;
    }
  }
  result.value = std::bit_cast<double>(negative ? bits | kSignBit : bits);
  return result;
}

}  // namespace gpa::freestanding
