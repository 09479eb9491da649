// The freestanding decimal reader against the C library's strtod: for each
// text the same bits of the value, the same end of the number and the same
// range error, on tables of edge cases and of random texts. The reference is
// the GNU C library's strtod, whose results the program shows on Linux.
// mingw-w64's gives the same values and ends but reports a result that rounds
// up to the smallest normal double as out of range (tininess before
// rounding, which C leaves to each library) and gives -0 for a "-" with no
// number, so the Windows test binary leaves this file out (_posix_test.cc).
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "freestanding/decimal_parse.h"

namespace gpa::freestanding {
namespace {

std::string hex(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// Whether parse_decimal reads `text` (up to its end, or up to a NUL in it,
// where strtod stops) as strtod does.
testing::AssertionResult reads_as_strtod(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const double expected = std::strtod(text.c_str(), &end);
  const bool expected_range = errno == ERANGE;
  const auto expected_length = static_cast<std::size_t>(end - text.c_str());
  const DecimalParse got = parse_decimal(text.data(), text.data() + text.size());
  // A text just below the smallest normal double that rounds up to it is
  // tiny before the rounding and not after: whether that is out of range is
  // the library's choice (x86-64's says no, aarch64's yes), so either counts.
  const bool range_agrees = got.out_of_range == expected_range ||
                            std::fabs(expected) == std::numeric_limits<double>::min();
  if (std::bit_cast<std::uint64_t>(got.value) == std::bit_cast<std::uint64_t>(expected) &&
      got.length == expected_length && range_agrees) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "\"" << text << "\": strtod " << hex(expected) << " length " << expected_length
         << (expected_range ? " ERANGE" : "") << "; parse_decimal " << hex(got.value) << " length "
         << got.length << (got.out_of_range ? " out of range" : "");
}

// A double of random bits, never an infinity or a NaN.
double random_finite(std::mt19937_64& random) {
  for (;;) {
    const double v = std::bit_cast<double>(random());
    if (v - v == 0) return v;
  }
}

TEST(FreestandingDecimalParse, EdgesReadAsTheLibraryReadsThem) {
  static const char* const kTexts[] = {
      // No number, or a number that ends early.
      "", "-", "+", ".", "-.", "+.e5", "e5", "E5", " ", "\t\n\v\f\r", "x1", "--1", "+-1", "1e",
      "1e+", "1e-", "1E+x", "1.e5", ".5", "5.", "-.5e-3", "  \t\n-12.5x", "1..2", "1.2.3", "1e5e5",
      "1e+-5", "12 34", "0.0.", "00000", "-0", "+0", "-0.0e99999999999", "0e-99999", "000.000e+000",
      "1,5", "1\xe2", "007", "-007.50",
      // Around the largest double and the overflow to infinity.
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623158079e308",
      "1.797693134862315807937289714053e308", "1.7976931348623159e308", "1.8e308", "1e309",
      "-1e309", "1e400",
      "179769313486231570814527423731704356798070567525844996598917476803157"
      "26078002853876058955863276687817154045895351438246423432132688946418276846754670353751698"
      "60496965151558302158400931848130498962225710638720000000000000000000000000000000000000000"
      "00000000000000000000000000000000000000000000000000000000000000000000000000000000",
      "1e2147483648", "1e99999999999999999999", "0.000000000000000000001e330",
      // Each blank in front of the digits, alone and together.
      "\v5", "\f5", "\r5", "\t5", "\n5", " 5", "\v\f\r\t\n -2.5e1", "\r\r.5", "\f+0",
      // Exponents past the reader's clamp (999999999), of either sign, on
      // zero too, and a long run of leading zeros that keeps one small.
      "1e999999999", "1e1000000000", "1e-999999999", "1e-1000000000", "-1e1000000001",
      "0e1000000000", "0.0e-1000000000", "1e0000000000000000000001", "25e-00000000000000000000001",
      "0.000000000000000000000000000001e1000000000",
      // Around the smallest normal and through the subnormals to zero.
      "2.2250738585072014e-308", "2.2250738585072011e-308", "2.2250738585072012e-308",
      "2.225073858507201136057409796709131975934819546351645648e-308", "2.2250738585072009e-308",
      "4.9406564584124654e-324", "4.9406564584124654e-325", "2.4703282292062327e-324",
      "2.4703282292062328e-324",
      "2.47032822920623272088284396434110686182529901307162382212792841250337753635104375932649"
      "91e-324",
      "7.4109846876186981626485318930233205854758970392148714663837852375101326090531312779794"
      "97e-324",
      "1e-320", "1e-324", "3e-324", "1e-325", "-1e-400", "1e-2147483649", "1e-99999999999999",
      "100000000000000000000000e-350",
      // Ties to even among the integers, and digits past a tie.
      "9007199254740993", "9007199254740995", "9007199254740993.0000000000000000000001",
      "9007199254740992.9999999999999999999999", "18014398509481989", "0.1", "0.3",
      "123456789012345678901234567890", "3.141592653589793238462643383279502884197",
      // Forms the program never writes: strtod reads them, parse_decimal stops
      // where its own grammar does; these agree.
      "12abc", "5e", "5e+", "1.5E-3X"};
  for (const char* text : kTexts) EXPECT_TRUE(reads_as_strtod(text));
}

TEST(FreestandingDecimalParse, ANulEndsTheNumber) {
  const std::string text(
      "12\0"
      "34",
      5);
  const DecimalParse got = parse_decimal(text.data(), text.data() + text.size());
  EXPECT_EQ(got.value, 12.0);
  EXPECT_EQ(got.length, 2u);
}

// The forms the program does not read, kept apart from strtod's on purpose.
TEST(FreestandingDecimalParse, HexadecimalInfinityAndNanAreNotRead) {
  static const struct {
    const char* text;
    std::size_t length;  // of the 0 in front of an x, read as a number
    double value;
  } kCases[] = {{"inf", 0, 0.0},    {"-infinity", 0, 0.0}, {"nan", 0, 0.0},
                {"NAN(1)", 0, 0.0}, {"0x1p3", 1, 0.0},     {"-0X10", 2, -0.0}};
  for (const auto& c : kCases) {
    const std::string text = c.text;
    const DecimalParse got = parse_decimal(text.data(), text.data() + text.size());
    EXPECT_EQ(got.length, c.length) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got.value), std::bit_cast<std::uint64_t>(c.value))
        << text;
    EXPECT_FALSE(got.out_of_range) << text;
  }
}

// The exact texts of the long doubles at and beside the points where the
// result changes: half the smallest subnormal (below it the result is 0),
// the half below 2^-1022 and the point from which a number rounds to
// 2^-1022 even at 53 bits (where it stops being tiny, so out of range no
// longer), and the half above the largest double (from which it overflows).
TEST(FreestandingDecimalParse, WhereRoundingChangesTheResultOrItsRange) {
  if (std::numeric_limits<long double>::digits < 55 ||
      std::numeric_limits<long double>::max_exponent < 1100) {
    GTEST_SKIP() << "a long double cannot hold these points";
  }
  const long double smallest_normal = std::numeric_limits<double>::min();
  const long double kPoints[] = {
      std::ldexp(1.0L, -1075),
      smallest_normal - std::ldexp(1.0L, -1075),
      smallest_normal - std::ldexp(1.0L, -1076),
      static_cast<long double>(std::numeric_limits<double>::max()) + std::ldexp(1.0L, 970),
  };
  std::string text(1100, '\0');
  for (const long double point : kPoints) {
    for (const long double v : {std::nextafter(point, 0.0L), point,
                                std::nextafter(point, std::numeric_limits<long double>::max())}) {
      const int length = std::snprintf(text.data(), text.size(), "%.800Le", v);
      ASSERT_GT(length, 0);
      EXPECT_TRUE(reads_as_strtod(text.substr(0, static_cast<std::size_t>(length))));
    }
  }
}

// Random doubles, written by the C library with 1 to 20 significant digits
// (most of them then lie between two doubles, some far from both) and with
// 17, which reads back as the same double.
TEST(FreestandingDecimalParse, RandomDoublesAtEveryPrecision) {
  std::mt19937_64 random(26);
  char text[64];
  for (int i = 0; i < 60000; ++i) {
    const double v = random_finite(random);
    std::snprintf(text, sizeof text, "%.*e", static_cast<int>(random() % 20), v);
    ASSERT_TRUE(reads_as_strtod(text));
    std::snprintf(text, sizeof text, "%.17g", v);
    ASSERT_TRUE(reads_as_strtod(text));
  }
}

// Texts of the forms the program reads, at most 20 characters: a sign or
// none, digits with or without a point, an exponent or none, with leading
// zeros, long runs of 9s, exponents near the ends of the range, and a
// character after the number at times.
TEST(FreestandingDecimalParse, RandomTokensOfTheProgramsForms) {
  std::mt19937_64 random(1026);
  const auto pick = [&random](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  static const char kAfter[] = " xe.+-E9";
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    const int sign = pick(3);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    const int digit_kind = pick(4);  // random digits, 9s, leading zeros, or 0s and 1s
    const auto digit = [&] {
      switch (digit_kind) {
        case 1:
          return pick(8) == 0 ? static_cast<char>('0' + pick(10)) : '9';
        case 2:
          return pick(3) == 0 ? static_cast<char>('0' + pick(10)) : '0';
        case 3:
          return static_cast<char>('0' + pick(2));
        default:
          return static_cast<char>('0' + pick(10));
      }
    };
    const int before = pick(12);
    for (int j = 0; j < before; ++j) text += digit();
    if (pick(2) == 0) {
      text += '.';
      const int after = pick(12);
      for (int j = 0; j < after; ++j) text += digit();
    }
    if (pick(3) != 0) {
      text += pick(2) == 0 ? 'e' : 'E';
      const int exponent_sign = pick(3);
      if (exponent_sign == 1) text += '-';
      if (exponent_sign == 2) text += '+';
      // Mostly near the ends of the range, where rounding is hardest.
      const int exponent = pick(4) == 0 ? pick(1000) : 290 + pick(50);
      text += std::to_string(exponent);
    }
    if (text.size() > 20) text.resize(20);
    if (pick(4) == 0) text += kAfter[pick(sizeof kAfter - 1)];
    ASSERT_TRUE(reads_as_strtod(text));
  }
}

// The exact text of the point halfway between a random double and the next
// one up (a long double holds it exactly), which rounds to the even one of
// the two; that text cut short, just below the half; and with a nonzero
// digit far past its end, just above it, beyond the 800 digits that
// parse_decimal keeps.
TEST(FreestandingDecimalParse, HalfwayPointsAndTextsJustBesideThem) {
  if (std::numeric_limits<long double>::digits < 55 ||
      std::numeric_limits<long double>::min_exponent > -1100) {
    GTEST_SKIP() << "a long double cannot hold the halves between doubles";
  }
  std::mt19937_64 random(261);
  std::string text(1100, '\0');
  for (int i = 0; i < 1500; ++i) {
    double low = std::abs(random_finite(random));
    if (i % 3 == 0)
      low = std::bit_cast<double>(random() % (std::uint64_t{1} << 53));  // subnormals too
    if (low == std::numeric_limits<double>::max()) continue;
    const double high = std::nextafter(low, std::numeric_limits<double>::infinity());
    const long double half = (static_cast<long double>(low) + static_cast<long double>(high)) / 2;
    // 800 digits after the point in e-notation are more than any half has.
    const int length = std::snprintf(text.data(), text.size(), "%.800Le", half);
    ASSERT_GT(length, 0);
    std::string exact(text.data(), static_cast<std::size_t>(length));
    const std::size_t e = exact.find('e');
    std::string digits = exact.substr(0, e);
    const std::string exponent = exact.substr(e);
    while (digits.back() == '0') digits.pop_back();
    ASSERT_TRUE(reads_as_strtod(digits + exponent));
    const std::size_t cut = 3 + random() % (digits.size() - 2);
    if (cut < digits.size()) {
      ASSERT_TRUE(reads_as_strtod(digits.substr(0, cut) + exponent));
    }
    ASSERT_TRUE(
        reads_as_strtod(digits + std::string(900 - digits.size() % 100, '0') + "1" + exponent));
  }
}

// Very long texts: thousands of digits in front of the point or behind it,
// with the exponent that brings them back into range.
TEST(FreestandingDecimalParse, ThousandsOfDigits) {
  std::mt19937_64 random(2600);
  for (int i = 0; i < 200; ++i) {
    const std::size_t count = 100 + random() % 3000;
    std::string digits;
    for (std::size_t j = 0; j < count; ++j) digits += static_cast<char>('0' + random() % 10);
    const int shift = static_cast<int>(random() % 700) - 350;
    ASSERT_TRUE(reads_as_strtod(digits + "e" + std::to_string(shift - static_cast<int>(count))));
    ASSERT_TRUE(reads_as_strtod("0." + std::string(random() % 400, '0') + digits + "e" +
                                std::to_string(shift)));
  }
}

}  // namespace
}  // namespace gpa::freestanding
