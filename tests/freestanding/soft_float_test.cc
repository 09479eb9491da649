// The software floating point against this machine's processor, bit for
// bit: each function on tables of random operands across every exponent and
// class, and of the hard cases (quotients next to a halfway point between
// two singles, exact halves in the subnormals, the edges of overflow and
// underflow, zeros, infinities and NaNs).
//
// What a NaN from two NaNs or from an invalid operation looks like is each
// processor's own choice (an x86-64 takes the first NaN and makes a negative
// default NaN, an x87 the NaN of the larger payload, an ARM a positive
// default NaN): those are compared bit for bit where this processor makes
// them as the software does, and otherwise only as quiet NaNs; a table of
// them checks the software's own rule everywhere.
#include "freestanding/soft_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace gpa::freestanding {
namespace {

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
float single(std::uint32_t b) { return std::bit_cast<float>(b); }
double double_of(std::uint64_t b) { return std::bit_cast<double>(b); }

bool is_nan(std::uint32_t b) { return (b & 0x7FFFFFFF) > 0x7F800000; }
bool is_quiet_nan(std::uint32_t b) { return is_nan(b) && (b & 0x00400000) != 0; }

// The processor's results, each through volatile storage so that nothing is
// folded at compile time and every result is rounded to its type.
std::uint32_t processor_divide(std::uint32_t a, std::uint32_t b) {
  volatile float x = single(a);
  volatile float y = single(b);
  volatile float q = x / y;
  return bits(q);
}
std::uint64_t processor_widen(std::uint32_t a) {
  volatile float x = single(a);
  volatile double w = x;
  return bits(w);
}
std::uint32_t processor_narrow(std::uint64_t a) {
  volatile double x = double_of(a);
  volatile float n = static_cast<float>(x);
  return bits(n);
}

std::uint32_t soft_divide(std::uint32_t a, std::uint32_t b) {
  return bits(__divsf3(single(a), single(b)));
}

// Whether this processor makes the NaNs of two NaNs and of an invalid
// operation as the software does.
bool processor_nans_as_ours() {
  static const bool same = processor_divide(0, 0) == 0xFFC00000 &&
                           processor_divide(0x7FC00001, 0x7FC00002) == 0x7FC00001 &&
                           processor_divide(0xFFC00002, 0x7FC00001) == 0xFFC00002;
  return same;
}

std::string hex(std::uint64_t b) {
  char text[24];
  std::snprintf(text, sizeof text, "%#llx", static_cast<unsigned long long>(b));
  return text;
}

testing::AssertionResult divides_as_processor(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t expected = processor_divide(a, b);
  const std::uint32_t got = soft_divide(a, b);
  bool same = got == expected;
  // Two NaNs, or none and a NaN made: the processor's own NaN.
  if (!same && is_nan(expected) && !processor_nans_as_ours() &&
      ((is_nan(a) && is_nan(b)) || (!is_nan(a) && !is_nan(b)))) {
    same = is_quiet_nan(got);
  }
  if (same) return testing::AssertionSuccess();
  return testing::AssertionFailure() << hex(a) << " / " << hex(b) << ": the processor gives "
                                     << hex(expected) << ", __divsf3 " << hex(got);
}

testing::AssertionResult widens_as_processor(std::uint32_t a) {
  const std::uint64_t expected = processor_widen(a);
  const std::uint64_t got = bits(__extendsfdf2(single(a)));
  if (got == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "widening " << hex(a) << ": the processor gives "
                                     << hex(expected) << ", __extendsfdf2 " << hex(got);
}

testing::AssertionResult narrows_as_processor(std::uint64_t a) {
  const std::uint32_t expected = processor_narrow(a);
  const std::uint32_t got = bits(__truncdfsf2(double_of(a)));
  if (got == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "narrowing " << hex(a) << ": the processor gives "
                                     << hex(expected) << ", __truncdfsf2 " << hex(got);
}

// Every relation of a and b as the processor and the software answer it.
template <typename Real>
testing::AssertionResult compares_as_processor(Real a, Real b) {
  volatile Real x = a;
  volatile Real y = b;
  const bool less = x < y;
  const bool greater = x > y;
  const bool equal = x == y;
  const bool unordered = std::isunordered(x, y);
  // The program compares doubles only by < and >.
  int soft_less = 0;
  int soft_greater = 0;
  bool same = false;
  if constexpr (sizeof(Real) == 4) {
    soft_less = __ltsf2(a, b);
    soft_greater = __gtsf2(a, b);
    same = (__eqsf2(a, b) == 0) == equal && (__unordsf2(a, b) != 0) == unordered;
  } else {
    soft_less = __ltdf2(a, b);
    soft_greater = __gtdf2(a, b);
    same = true;
  }
  if (same && (soft_less < 0) == less && (soft_greater > 0) == greater) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << hex(bits(a)) << " against " << hex(bits(b)) << ": the processor says less " << less
         << ", greater " << greater << ", equal " << equal << ", unordered " << unordered
         << "; the software answers " << soft_less << " for <, " << soft_greater << " for >"
         << (same ? "" : " and is wrong for == or unordered");
}

// Singles of every class: zeros, the subnormals' and normals' edges, ones,
// the largest, infinities, quiet and signalling NaNs; each of both signs.
std::vector<std::uint32_t> special_singles() {
  const std::uint32_t kMagnitudes[] = {
      0,          1,          2,          3,          0x00400000, 0x007FFFFF, 0x00800000,
      0x00800001, 0x00FFFFFF, 0x01000000, 0x3F800000, 0x3F800001, 0x3FFFFFFF, 0x40000000,
      0x3F7FFFFF, 0x7F000000, 0x7F7FFFFE, 0x7F7FFFFF, 0x7F800000, 0x7FC00000, 0x7FC00001,
      0x7FFFFFFF, 0x7F800001, 0x7FA00000, 0x34000000, 0x33FFFFFF, 0x4B000000, 0x4B7FFFFF};
  std::vector<std::uint32_t> values;
  for (const std::uint32_t m : kMagnitudes) {
    values.push_back(m);
    values.push_back(m | 0x80000000);
  }
  return values;
}

// A single of random bits with its exponent field in [low, high].
std::uint32_t random_single(std::mt19937_64& random, std::uint32_t low, std::uint32_t high) {
  const auto field = static_cast<std::uint32_t>(low + random() % (high - low + 1));
  return static_cast<std::uint32_t>(random() & 0x807FFFFF) | field << 23;
}

TEST(SoftFloat, DivisionOfEveryPairOfSpecialSingles) {
  const std::vector<std::uint32_t> values = special_singles();
  for (const std::uint32_t a : values) {
    for (const std::uint32_t b : values) ASSERT_TRUE(divides_as_processor(a, b));
  }
}

TEST(SoftFloat, DivisionOfRandomSingles) {
  std::mt19937_64 random(31);
  for (int i = 0; i < 1000000; ++i) {
    const auto a = static_cast<std::uint32_t>(random());
    const auto b = static_cast<std::uint32_t>(random());
    ASSERT_TRUE(divides_as_processor(a, b));
  }
}

// Quotients at the edges of the range: those that fall among the subnormals
// or just above them, and those that overflow or just do not.
TEST(SoftFloat, DivisionIntoTheSubnormalsAndToOverflow) {
  std::mt19937_64 random(3101);
  for (int i = 0; i < 400000; ++i) {
    const std::uint32_t a = random_single(random, 0, 60);
    const std::uint32_t b = random_single(random, 100, 160);
    ASSERT_TRUE(divides_as_processor(a, b));
    const std::uint32_t c = random_single(random, 190, 254);
    const std::uint32_t d = random_single(random, 0, 70);
    ASSERT_TRUE(divides_as_processor(c, d));
  }
}

// Divisions by powers of two, exact before the rounding: among the
// subnormals they give exact halves of the last place, which go to even.
TEST(SoftFloat, DivisionByPowersOfTwoRoundsExactHalvesToEven) {
  std::mt19937_64 random(3102);
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t a = random_single(random, 1, 40);
    const auto power = static_cast<std::uint32_t>(100 + random() % 60) << 23;
    ASSERT_TRUE(divides_as_processor(a, power | static_cast<std::uint32_t>(random() & 0x80000000)));
  }
}

// Quotients a hair away from a point halfway between two singles: for a
// random b and a halfway point h, a is the single nearest to h * b (exact in
// double precision) and its neighbours, so that a / b lies within a few
// units of the 49th bit of h, on either side or on it.
TEST(SoftFloat, DivisionNextToHalfwayPoints) {
  std::mt19937_64 random(3103);
  for (int i = 0; i < 300000; ++i) {
    const float b = single(random_single(random, 64, 190));
    // 25 significant bits, the last one set: halfway between two singles.
    const auto odd = static_cast<double>((random() & 0xFFFFFF) | 0x1000000 | 1);
    const double halfway = std::ldexp(odd, static_cast<int>(random() % 40) - 44);
    volatile double product = halfway * static_cast<double>(b);
    const float nearest = static_cast<float>(product);
    for (const float a : {std::nextafter(nearest, 0.0f), nearest,
                          std::nextafter(nearest, std::numeric_limits<float>::infinity())}) {
      ASSERT_TRUE(divides_as_processor(bits(a), bits(b)));
    }
  }
}

// The software's own NaNs, on every processor: a NaN operand made quiet, the
// first of two; the default NaN for 0 / 0 and an infinity by an infinity.
TEST(SoftFloat, DivisionGivesTheNansItsRuleSays) {
  static const struct {
    std::uint32_t a, b, quotient;
  } kCases[] = {
      {0x7FC00001, 0x3F800000, 0x7FC00001},  // a quiet NaN as it is
      {0x3F800000, 0xFF800005, 0xFFC00005},  // a signalling one made quiet
      {0x7F800001, 0x7FC00002, 0x7FC00001},  // the first of two
      {0xFFC00002, 0x7F800003, 0xFFC00002}, {0x00000000, 0x80000000, 0xFFC00000},  // 0 / 0
      {0xFF800000, 0x7F800000, 0xFFC00000},  // an infinity by an infinity
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(soft_divide(c.a, c.b), c.quotient) << hex(c.a) << " / " << hex(c.b);
  }
}

TEST(SoftFloat, WideningOfEverySubnormalAndRandomSingles) {
  for (std::uint32_t fraction = 0; fraction < 0x00800000; fraction += 7) {
    ASSERT_TRUE(widens_as_processor(fraction));
    ASSERT_TRUE(widens_as_processor(fraction | 0x80000000));
  }
  for (const std::uint32_t a : special_singles()) ASSERT_TRUE(widens_as_processor(a));
  std::mt19937_64 random(3104);
  for (int i = 0; i < 1000000; ++i) {
    ASSERT_TRUE(widens_as_processor(static_cast<std::uint32_t>(random())));
  }
}

TEST(SoftFloat, NarrowingOfRandomDoubles) {
  std::mt19937_64 random(3105);
  for (int i = 0; i < 1000000; ++i) {
    ASSERT_TRUE(narrows_as_processor(random()));
    // An exponent within the singles' range or near it.
    const std::uint64_t field = 1023 - 160 + random() % 300;
    ASSERT_TRUE(narrows_as_processor((random() & 0x800FFFFFFFFFFFFF) | field << 52));
  }
}

// Doubles at a point halfway between two singles (the bits below the
// single's last place 1000...), and on either side of it by one bit at each
// place below, for every exponent of the normal and subnormal singles and
// past them; the edges of overflow and of underflow; zeros, infinities and
// NaNs.
TEST(SoftFloat, NarrowingAtHalfwayPointsAndTheEdges) {
  std::mt19937_64 random(3106);
  for (int field = 1023 - 155; field <= 1023 + 129; ++field) {
    // Among the subnormal singles, fewer of the double's bits are kept.
    const int single_field = field - 1023 + 127;
    const int kept = single_field >= 1 ? 23 : 22 + single_field;  // below 0: none
    const int dropped = kept >= 0 ? 52 - kept : 53;
    for (int i = 0; i < 40; ++i) {
      std::uint64_t fraction = random() & ((std::uint64_t{1} << 52) - 1);
      if (dropped <= 52) {
        const std::uint64_t low = (std::uint64_t{1} << dropped) - 1;
        fraction = (fraction & ~low) | std::uint64_t{1} << (dropped - 1);
      } else {
        fraction = 0;  // 2^(field - 1023): half the smallest subnormal, or less
      }
      const std::uint64_t halfway = static_cast<std::uint64_t>(field) << 52 | fraction;
      ASSERT_TRUE(narrows_as_processor(halfway));
      ASSERT_TRUE(narrows_as_processor(halfway | std::uint64_t{1} << 63));
      for (int place = 0; place < dropped - 1; ++place) {
        const std::uint64_t bit = std::uint64_t{1} << place;
        for (const std::uint64_t d : {halfway - bit, halfway + bit}) {
          ASSERT_TRUE(narrows_as_processor(d));
          ASSERT_TRUE(narrows_as_processor(d | std::uint64_t{1} << 63));
        }
      }
    }
  }
  const double kLargest = std::numeric_limits<float>::max();
  const double kEdges[] = {
      kLargest,
      std::nextafter(kLargest, 0.0),
      kLargest + std::ldexp(1.0, 103),  // halfway to 2^128: to the infinity
      std::nextafter(kLargest + std::ldexp(1.0, 103), 0.0),
      std::ldexp(1.0, 128),
      std::ldexp(1.0, -150),  // half the smallest subnormal: to 0
      std::nextafter(std::ldexp(1.0, -150), 1.0),
      std::ldexp(3.0, -150),
      std::ldexp(1.0, -149),
      std::ldexp(1.0, -126),
      std::nextafter(std::ldexp(1.0, -126), 0.0),
      std::ldexp(1.0, -126) - std::ldexp(1.0, -150),  // halfway to the smallest normal
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(),
      0.0,
      std::numeric_limits<double>::infinity(),
      0.1,
      1.0 / 3,
  };
  for (const double d : kEdges) {
    ASSERT_TRUE(narrows_as_processor(bits(d)));
    ASSERT_TRUE(narrows_as_processor(bits(-d)));
  }
  const std::uint64_t kNans[] = {0x7FF8000000000000, 0x7FF0000000000001, 0x7FF4000020000000,
                                 0xFFFFFFFFFFFFFFFF};
  for (const std::uint64_t nan : kNans) {
    ASSERT_TRUE(narrows_as_processor(nan));
  }
}

TEST(SoftFloat, ComparisonsOfSingles) {
  const std::vector<std::uint32_t> values = special_singles();
  for (const std::uint32_t a : values) {
    for (const std::uint32_t b : values) ASSERT_TRUE(compares_as_processor(single(a), single(b)));
  }
  std::mt19937_64 random(3107);
  for (int i = 0; i < 300000; ++i) {
    const auto a = static_cast<std::uint32_t>(random());
    // Another number, the same, its neighbours, its negation.
    for (const std::uint32_t b :
         {static_cast<std::uint32_t>(random()), a, a + 1, a - 1, a ^ 0x80000000}) {
      ASSERT_TRUE(compares_as_processor(single(a), single(b)));
    }
  }
}

TEST(SoftFloat, ComparisonsOfDoubles) {
  std::vector<double> values;
  for (const std::uint32_t a : special_singles()) values.push_back(double_of(processor_widen(a)));
  // Doubles that no single widens to: the smallest and the largest, and
  // NaNs whose fraction has ones in its low half only.
  const std::uint64_t kMore[] = {0x7FEFFFFFFFFFFFFF, 0x0000000000000001, 0x7FF0000000000001,
                                 0x7FF00000FFFFFFFF, 0x7FF4000000000000};
  for (const std::uint64_t b : kMore) {
    values.push_back(double_of(b));
    values.push_back(double_of(b | std::uint64_t{1} << 63));
  }
  for (const double a : values) {
    for (const double b : values) ASSERT_TRUE(compares_as_processor(a, b));
  }
  std::mt19937_64 random(3108);
  for (int i = 0; i < 300000; ++i) {
    const std::uint64_t a = random();
    for (const std::uint64_t b :
         {static_cast<std::uint64_t>(random()), a, a + 1, a - 1, a ^ std::uint64_t{1} << 63}) {
      ASSERT_TRUE(compares_as_processor(double_of(a), double_of(b)));
    }
  }
}

}  // namespace
}  // namespace gpa::freestanding
