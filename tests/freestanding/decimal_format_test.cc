// The freestanding decimal writer against the C library's snprintf("%.*e"):
// the same text, byte for byte, on tables of edge cases and of random
// doubles across the whole range.
#include "freestanding/decimal_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <system_error>

namespace gpa::freestanding {
namespace {

std::string library_text(double v, int precision) {
  const int length = std::snprintf(nullptr, 0, "%.*e", precision, v);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*e", precision, v);
  text.pop_back();
  return text;
}

// What format_scientific writes into a buffer of `room` bytes, or "(does not
// fit)".
std::string our_text(double v, int precision, std::size_t room) {
  std::string buffer(room, '\0');
  char* const first = buffer.data();
  char* const end = format_scientific(first, first + room, v, precision);
  if (end == nullptr) return "(does not fit)";
  return buffer.substr(0, static_cast<std::size_t>(end - first));
}

testing::AssertionResult writes_as_snprintf(double v, int precision) {
  const std::string expected = library_text(v, precision);
  // Room for the text and 8 bytes more, which must not change it.
  const std::string got = our_text(v, precision, expected.size() + 8);
  if (got == expected) return testing::AssertionSuccess();
  char bits[32];
  std::snprintf(bits, sizeof bits, "%a", v);
  return testing::AssertionFailure() << bits << " %.*e at " << precision << ": snprintf \""
                                     << expected << "\", ours \"" << got << "\"";
}

double random_finite(std::mt19937_64& random) {
  for (;;) {
    const double v = std::bit_cast<double>(random());
    if (v - v == 0) return v;
  }
}

TEST(FreestandingDecimalFormat, EdgesAtEveryPrecisionFrom0To17) {
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kMin = std::numeric_limits<double>::min();
  constexpr double kTrue = std::numeric_limits<double>::denorm_min();
  const double kValues[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.5,
                            1.5,
                            2.5,
                            -2.5,
                            0.125,
                            0.375,
                            9.5,
                            0.95,
                            0.05,
                            0.25,
                            0.75,
                            9.999999999999999e22,
                            1e22,
                            1e23,
                            1e15,
                            1e16,
                            1e17,
                            1e-5,
                            0.1,
                            0.2,
                            0.3,
                            1.0 / 3,
                            2.0 / 3,
                            9.9999999999999995,
                            99.999999999999986,
                            0.99999999999999989,
                            0.00049999999999999999,
                            0.0005,
                            0.0015,
                            5e-324,
                            -5e-324,
                            1e-323,
                            kTrue * 3,
                            kMin,
                            std::nextafter(kMin, 0.0),
                            std::nextafter(kMin, 1.0),
                            kMax,
                            -kMax,
                            std::nextafter(kMax, 0.0),
                            4503599627370496.5,
                            4503599627370497.5,
                            9007199254740992.0,
                            9007199254740991.0,
                            123456789012345680.0,
                            1e308,
                            1.7976931348623157e308 / 3,
                            -0.000001,
                            -0.0000004,
                            2.2250738585072014e-308,
                            4.9406564584124654e-324,
                            12345678901234565.0,
                            1234567890123456.5,
                            0.30000000000000004,
                            299792458.0,
                            6.02214076e23,
                            6.62607015e-34};
  for (const double v : kValues) {
    for (int precision = 0; precision <= 17; ++precision) {
      EXPECT_TRUE(writes_as_snprintf(v, precision));
    }
    EXPECT_TRUE(writes_as_snprintf(v, -1)) << "a negative precision counts as 6";
  }
}

// Every power of ten and power of two a double holds, and the doubles on
// either side of each: the carries into a new digit and the first digit's
// power.
TEST(FreestandingDecimalFormat, PowersOfTenAndTwoAndTheirNeighbours) {
  constexpr double kMax = std::numeric_limits<double>::max();
  for (int exponent = -323; exponent <= 308; ++exponent) {
    const double power = std::pow(10.0, exponent);
    for (const double v : {std::nextafter(power, 0.0), power, std::nextafter(power, kMax)}) {
      ASSERT_TRUE(writes_as_snprintf(v, 15));
      ASSERT_TRUE(writes_as_snprintf(v, static_cast<int>(exponent & 7)));
    }
  }
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    const double power = std::ldexp(1.0, exponent);
    for (const double v : {std::nextafter(power, 0.0), power}) {
      ASSERT_TRUE(writes_as_snprintf(v, 15));
      ASSERT_TRUE(writes_as_snprintf(v, static_cast<int>(exponent & 15)));
    }
  }
}

// Random bit patterns: every exponent, subnormals included, at a random
// precision of 0 to 17, and at 15.
TEST(FreestandingDecimalFormat, RandomDoublesAtPrecisions0To17) {
  std::mt19937_64 random(26);
  for (int i = 0; i < 30000; ++i) {
    const double v = random_finite(random);
    ASSERT_TRUE(writes_as_snprintf(v, static_cast<int>(random() % 18)));
    ASSERT_TRUE(writes_as_snprintf(v, 15));
  }
}

// The program's own numbers: grade points and hours and their quotients,
// from about 10^-8 to 10^8, at the 15 places of the program's scientific
// text, with std::to_chars (what the program calls) giving the same text.
TEST(FreestandingDecimalFormat, ProgramsRangeAtPrecision15AsToChars) {
  std::mt19937_64 random(1026);
  std::uniform_real_distribution<double> power(-8.0, 8.0);
  char buffer[64];
  for (int i = 0; i < 60000; ++i) {
    const double v = std::pow(10.0, power(random)) * (random() % 2 == 0 ? 1 : -1);
    ASSERT_TRUE(writes_as_snprintf(v, 15));
    const auto converted =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 15);
    ASSERT_EQ(converted.ec, std::errc());
    ASSERT_EQ(std::string(buffer, converted.ptr), our_text(v, 15, 64));
  }
}

// Exact halves at the last place kept, which go to the even digit: integers
// of 17 digits ending in 5 at 15 places, and multiples of 2^-j, whose last
// digit is a 5, at one place fewer than they have.
TEST(FreestandingDecimalFormat, ExactHalvesGoToTheEvenDigit) {
  std::mt19937_64 random(2601);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t tens = 1000000000000000 + random() % 900719925474099;
    const double v = static_cast<double>(tens * 10 + 5);  // below 2^53: exact
    ASSERT_TRUE(writes_as_snprintf(v, 15));
    const int j = 1 + static_cast<int>(random() % 20);
    const double w = std::ldexp(static_cast<double>(random() % (std::uint64_t{1} << 30)), -j);
    const std::string exact = library_text(w, 60);
    const std::size_t last = exact.find_last_not_of('0', exact.find('e') - 1);
    // Not a whole number: d.ddd...5, its last digit dropped at one place
    // fewer than it has.
    const int half_places = static_cast<int>(last) - 2;
    if (w != std::floor(w) && half_places >= 0) {
      ASSERT_EQ(exact[last], '5') << exact;
      ASSERT_TRUE(writes_as_snprintf(w, half_places));
    }
    ASSERT_TRUE(writes_as_snprintf(w, static_cast<int>(random() % 12)));
  }
}

// All the digits of the exact value and past it: long precisions on the
// largest, the smallest and random doubles.
TEST(FreestandingDecimalFormat, LongPrecisionsGiveEveryExactDigit) {
  std::mt19937_64 random(2602);
  const double kValues[] = {std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            std::nextafter(std::numeric_limits<double>::min(), 0.0),
                            0.1,
                            1e100};
  for (const double v : kValues) {
    for (const int precision : {20, 40, 100, 400, 760, 770, 1100}) {
      ASSERT_TRUE(writes_as_snprintf(v, precision));
    }
  }
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(writes_as_snprintf(random_finite(random), static_cast<int>(random() % 1200)));
  }
}

// The text fits in exactly its length; one byte less is refused.
TEST(FreestandingDecimalFormat, TooSmallABufferIsRefused) {
  std::mt19937_64 random(2603);
  for (int i = 0; i < 3000; ++i) {
    double v = random_finite(random);
    if (i % 4 == 0) v = std::pow(10.0, static_cast<double>(random() % 40) - 20) * 9.9999999;
    const int precision = static_cast<int>(random() % 18);
    const std::string expected = library_text(v, precision);
    ASSERT_EQ(our_text(v, precision, expected.size()), expected);
    ASSERT_EQ(our_text(v, precision, expected.size() - 1), "(does not fit)") << expected;
  }
  EXPECT_EQ(our_text(0.0, 3, 0), "(does not fit)");
  // Refused at once, with no digit made.
  for (const double v : {0.0, 1e-300, 1.0, 1e300}) {
    EXPECT_EQ(our_text(v, std::numeric_limits<int>::max(), 64), "(does not fit)");
  }
  EXPECT_EQ(our_text(-1.0, 0, 5), "(does not fit)");
}

TEST(FreestandingDecimalFormat, InfinitiesAndNans) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  static const struct {
    double value;
    const char* text;
  } kCases[] = {{kInfinity, "inf"}, {-kInfinity, "-inf"}, {kNan, "nan"}, {-kNan, "-nan"}};
  for (const auto& c : kCases) {
    EXPECT_EQ(our_text(c.value, 15, 8), c.text);
    EXPECT_EQ(our_text(c.value, 15, std::string(c.text).size() - 1), "(does not fit)");
  }
}

}  // namespace
}  // namespace gpa::freestanding
