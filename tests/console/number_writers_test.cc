// The number writers: whole numbers for the records, fixed notation for the
// GPA with exact halves rounded away from zero.
#include "console/number_writers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/collecting_output.h"

namespace gpa {
namespace {

using testing::CollectingOutput;

std::string fixed(float value, int places) {
  CollectingOutput out;
  write_fixed(out, value, places);
  return out.text();
}

TEST(WriteWholeNumber, BareDigitsWithoutLeadingZerosOrSpace) {
  static const struct {
    std::uint16_t value;
    const char* text;
  } kCases[] = {
      {0, "0"}, {4, "4"}, {16, "16"}, {100, "100"}, {65535, "65535"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    CollectingOutput out;
    write_whole_number(out, c.value);
    EXPECT_EQ(c.text, out.text());
  }
}

TEST(WriteWholeNumber, AddsNothingAroundTheDigits) {
  CollectingOutput out;
  out.write("[");
  write_whole_number(out, 9);
  write_whole_number(out, 16);
  out.write("]");
  EXPECT_EQ("[916]", out.text());
}

// The single-precision inputs are written as the decimal whose nearest float
// they are (2.675f), or as the quotient that makes it (1.0f / 3); `exact` is
// the float's exact value where it decides the result (0 when not given).
struct FixedCase {
  const char* name;
  float value;
  double exact;
  int places;
  const char* text;
};

// Where a row names the float's exact value, its literal must be that float:
// a fact of the compiler's, checked as it compiles.
template <std::size_t N>
constexpr bool literals_are_the_floats_named(const FixedCase (&cases)[N]) {
  for (const FixedCase& c : cases) {
    if (c.exact != 0 && c.exact != static_cast<double>(c.value)) return false;
  }
  return true;
}

// Every row is written by write_fixed and given by fixed_text alike.
TEST(WriteFixed, TextsByTheRules) {
  static constexpr FixedCase kCases[] = {
      // Exact halves go away from zero.
      {"2.5", 2.5f, 0, 0, "3"},
      {"0.5", 0.5f, 0, 0, "1"},
      {"1.5", 1.5f, 0, 0, "2"},
      {"3.5", 3.5f, 0, 0, "4"},
      {"0.125", 0.125f, 0, 2, "0.13"},
      {"0.625", 0.625f, 0, 2, "0.63"},
      {"2.25", 2.25f, 0, 1, "2.3"},
      {"3.625", 3.625f, 0, 2, "3.63"},
      {"0.0625", 0.0625f, 0, 3, "0.063"},
      {"0.03125", 0.03125f, 0, 4, "0.0313"},
      // Whole values: no point with 0 places, zeros filled in otherwise.
      {"3", 3.0f, 0, 0, "3"},
      {"3 with 4 places", 3.0f, 0, 4, "3.0000"},
      // Zero of either sign, without a minus sign.
      {"0", 0.0f, 0, 2, "0.00"},
      {"-0", -0.0f, 0, 2, "0.00"},
      // Nearest floats that lie just below or above the decimal typed.
      {"2.675", 2.675f, 2.6749999523162841796875, 2, "2.67"},
      {"1/3", 1.0f / 3, 0.3333333432674407958984375, 4, "0.3333"},
      {"35/12", 35.0f / 12, 2.9166667461395263671875, 2, "2.92"},
      // Carries that add a digit in front of the point.
      {"9.96", 9.96f, 9.96000003814697265625, 1, "10.0"},
      {"9.9999 with 0 places", 9.9999f, 9.99989986419677734375, 0, "10"},
      {"9.9999 with 4 places", 9.9999f, 9.99989986419677734375, 4, "9.9999"},
      // Rounding that reaches the first place from below the retained digits.
      {"0.006", 0.006f, 0.006000000052154064178466796875, 2, "0.01"},
      {"0.005", 0.005f, 0.004999999888241291046142578125, 2, "0.00"},
      {"0.0005", 0.0005f, 0.0005000000237487256526947021484375, 3, "0.001"},
      // Too small to reach the last place written: no rounding step at all.
      {"0.0004", 0.0004f, 0.00039999998989515006542205810546875, 2, "0.00"},
      // Sixteen significant digits, then zeros.
      {"1e20", 1e20f, 100000002004087734272.0, 0, "100000002004087700000"},
      // The longest text the program is meant to show: 23 characters.
      {"1.2345678901234568e17", 1.2345678901234568e17f, 123456790519087104.0, 4,
       "123456790519087100.0000"},
      // A negative value keeps its sign, even when its digits round to zero.
      {"-0.001", -0.001f, -0.001000000047497451305389404296875, 2, "-0.00"},
      {"-0.0004 with 0 places", -0.0004f, 0, 0, "-0"},
      {"-2.5", -2.5f, 0, 0, "-3"},
      {"-0.125", -0.125f, 0, 2, "-0.13"},
      {"-9.96", -9.96f, 0, 1, "-10.0"},
      {"-2.675", -2.675f, 0, 2, "-2.67"},
      {"-0.006", -0.006f, 0, 2, "-0.01"},
      {"-3", -3.0f, 0, 4, "-3.0000"},
      // A text longer than 23 characters is written whole, by the same rule.
      {"1e20 with 4 places", 1e20f, 100000002004087734272.0, 4, "100000002004087700000.0000"},
      {"1e18 with 4 places", 1e18f, 999999984306749440.0, 4, "999999984306749400.0000"},
      // The largest float, 340282346638528859811704183484516925440: its 17th
      // digit is 5 with more behind it, so the 16th goes up from 8 to 9.
      {"largest float", 3.4028235e38f, 340282346638528859811704183484516925440.0, 0,
       "3402823466385289"
       "00000000000000000000000"},
      {"negative largest float", -3.4028235e38f, 0, 1,
       "-3402823466385289"
       "00000000000000000000000.0"},
      // Places outside 0 to 6 count as the nearest end of that range.
      {"5 places stay 5", 0.125f, 0, 5, "0.12500"},
      {"6 places", 0.0000006f, 0, 6, "0.000001"},
      {"7 places count as 6", 0.125f, 0, 7, "0.125000"},
      {"9 places count as 6", 0.0000006f, 0, 9, "0.000001"},
      {"9 places, 4.99999998...e-7", 0.0000005f, 0, 9, "0.000000"},
      {"-1 place counts as 0", 2.5f, 0, -1, "3"},
      {"the longest text: the largest float with 6 places", -3.4028235e38f, 0, 6,
       "-3402823466385289"
       "00000000000000000000000.000000"},
  };
  static_assert(literals_are_the_floats_named(kCases));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.text, fixed(c.value, c.places));
    EXPECT_EQ(c.text, fixed_text(c.value, c.places).view());
  }
}

// The longest text there is fits the fixed text's room exactly.
TEST(WriteFixed, TheLongestTextFillsTheRoomForIt) {
  EXPECT_EQ(FixedText::kCapacity, fixed_text(-3.4028235e38f, 6).view().size());
}

// Multiples of 1/64 are exact floats with at most six decimals, so their
// text follows from whole-number arithmetic: n/64 rounded to `places`, an
// exact half away from zero.
TEST(WriteFixed, EveryMultipleOfOneSixtyFourthRoundsHalvesAwayFromZero) {
  for (int places = 0; places <= 4; ++places) {
    long long scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    for (int n = -1024; n <= 1024; ++n) {
      const long long magnitude = std::llabs(n);
      const long long units = (magnitude * scale + 32) / 64;  // half away from zero
      std::string digits = std::to_string(units);
      if (digits.size() <= static_cast<std::size_t>(places)) {
        digits.insert(0, static_cast<std::size_t>(places) + 1 - digits.size(), '0');
      }
      const std::size_t point = digits.size() - static_cast<std::size_t>(places);
      std::string expected = n < 0 ? "-" : "";
      expected.append(digits, 0, point);
      if (places > 0) expected.append(1, '.').append(digits, point, std::string::npos);
      SCOPED_TRACE(std::to_string(n) + "/64 with " + std::to_string(places) + " places");
      EXPECT_EQ(expected, fixed(static_cast<float>(n) / 64, places));
    }
  }
}

TEST(WriteFixed, AddsNothingAroundTheText) {
  CollectingOutput out;
  write_fixed(out, 2.5f, 0);
  write_fixed(out, 0.125f, 2);
  EXPECT_EQ("30.13", out.text());
}

}  // namespace
}  // namespace gpa
