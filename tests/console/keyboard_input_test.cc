// The keyboard reads: what each one stores, the flags it leaves, what stays
// in the input for the next read, and the flush of the console before it.
// Typed text writes Ctrl-Z as \032.
#include "console/keyboard_input.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "console/console_output.h"
#include "console/input_stream.h"
#include "support/stream_checks.h"
#include "support/string_io.h"
#include "support/text_convention.h"

namespace gpa {
namespace {

using testing::flags;
using testing::StringByteSink;
using testing::StringByteSource;

// What a target holds before a read; a read that leaves it untouched keeps it.
constexpr char kUntouchedOption = '?';
constexpr std::uint16_t kUntouchedWhole = 63;
constexpr float kUntouchedReal = 63.0f;

constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kSmallestNormal = std::numeric_limits<float>::min();
constexpr float bits(std::uint32_t pattern) { return std::bit_cast<float>(pattern); }

// A keyboard over typed bytes, with its console output collected.
struct Keyboard {
  explicit Keyboard(std::string typed, std::size_t chunk = std::string::npos)
      : source(std::move(typed), chunk) {}
  StringByteSource source;
  StringByteSink sink;
  ConsoleOutput output{sink};
  KeyboardInput in{source, output};
};

// Takes every character still in the input, flags or not: what the next read
// would meet.
std::string remaining(KeyboardInput& in) {
  std::string rest;
  for (int c = in.peek(); c != kEndOfInput; c = in.peek()) {
    rest += static_cast<char>(c);
    in.consume();
  }
  return rest;
}

std::string printed(const std::string& text) { return ::testing::PrintToString(text); }

TEST(ReadWholeNumber, StoresFlagsAndLeavesTheRest) {
  static const struct {
    const char* typed;
    std::uint16_t stored;
    bool ok;
    const char* flags;
    const char* rest;
  } kCases[] = {
      {"85\n", 85, true, "good", "\n"},
      {"  \t\n85\n", 85, true, "good", "\n"},
      {"\r\r\n\v\f85\r\n", 85, true, "good", "\n"},
      {"+85\n", 85, true, "good", "\n"},
      {"85abc\n", 85, true, "good", "abc\n"},
      {"85 3\n", 85, true, "good", " 3\n"},
      {"85.5\n", 85, true, "good", ".5\n"},
      {"0\n", 0, true, "good", "\n"},
      {"-0\n", 0, true, "good", "\n"},
      {"010\n", 8, true, "good", "\n"},
      {"0177777\n", 65535, true, "good", "\n"},
      {"0200000\n", 65535, false, "failed", "\n"},
      {"08\n", 0, true, "good", "8\n"},
      {"00x1\n", 0, true, "good", "x1\n"},
      {"0-5\n", 0, true, "good", "-5\n"},
      {"0x1F\n", 31, true, "good", "\n"},
      {"0X1f\n", 31, true, "good", "\n"},
      {"+0x1F\n", 31, true, "good", "\n"},
      {"-0x1\n", 65535, true, "good", "\n"},
      {"0xFFFF\n", 65535, true, "good", "\n"},
      {"0x10000\n", 65535, false, "failed", "\n"},
      {"0x1G\n", 1, true, "good", "G\n"},
      {"0x\n", 0, false, "failed", "0x\n"},
      {"0xg\n", 0, false, "failed", "0xg\n"},
      {"-0X\n", 0, false, "failed", "-0X\n"},
      {"abc\n", 0, false, "failed", "abc\n"},
      {".5\n", 0, false, "failed", ".5\n"},
      {"-\n", 0, false, "failed", "-\n"},
      {"+\n", 0, false, "failed", "+\n"},
      {"+-5\n", 0, false, "failed", "+-5\n"},
      {"-5\n", 65531, true, "good", "\n"},
      {"-1\n", 65535, true, "good", "\n"},
      {"-32767\n", 32769, true, "good", "\n"},
      {"-32768\n", 65535, false, "failed", "\n"},
      {"65535\n", 65535, true, "good", "\n"},
      {"65536\n", 65535, false, "failed", "\n"},
      {"4294934528\n", 65535, false, "failed", "\n"},
      {"4294934529\n", 32769, true, "good", "\n"},
      {"4294967295\n", 65535, true, "good", "\n"},
      {"4294967296\n", 65535, false, "failed", "\n"},
      {"-4294901760\n", 65535, false, "failed", "\n"},
      {"-4294901761\n", 65535, true, "good", "\n"},
      {"-4294934528\n", 32768, true, "good", "\n"},
      {"-4294967295\n", 1, true, "good", "\n"},
      {"-4294967296\n", 65535, false, "failed", "\n"},
      // The token stops at 16 characters; the rest stays.
      {"1234567890123456789\n", 65535, false, "failed", "789\n"},
      {"0000000000000012\n", 10, false, "failed", "\n"},
      {"000000000000012\n", 10, true, "good", "\n"},
      {"0x00000000000001F\n", 1, false, "failed", "F\n"},
      {"-000000000000001\n", 65535, false, "failed", "\n"},
      // The input ends right behind the token, before it, or at a Ctrl-Z.
      {"85", 85, true, "end", ""},
      {"85\032\n3\n", 85, true, "end", ""},
      {"0000000000000012", 10, false, "failed", ""},
      {"0x", 0, false, "failed", "0x"},
      {"-", 0, false, "failed", "-"},
      {"", kUntouchedWhole, false, "end failed", ""},
      {" \n\t\n", kUntouchedWhole, false, "end failed", ""},
      {"\032\n85\n", kUntouchedWhole, false, "end failed", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(printed(c.typed));
    Keyboard keyboard(c.typed);
    std::uint16_t value = kUntouchedWhole;
    EXPECT_EQ(c.ok, read_whole_number(keyboard.in, value));
    EXPECT_EQ(c.stored, value);
    EXPECT_EQ(c.flags, flags(keyboard.in));
    EXPECT_EQ(c.rest, remaining(keyboard.in));
  }
}

TEST(ReadWholeNumber, GivenBackCharactersComeBeforeNewerInput) {
  // One byte a source read: the characters are given back after newer bytes
  // have been fetched, and still come first, in their first order.
  static const struct {
    const char* typed;
    const char* rest;
  } kCases[] = {
      {"0xg\n", "0xg\n"},
      {"-0x\n", "-0x\n"},
      {"+ 5\n", "+ 5\n"},
      {"-0x-\n", "-0x-\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(printed(c.typed));
    Keyboard keyboard(c.typed, 1);
    std::uint16_t value = kUntouchedWhole;
    EXPECT_FALSE(read_whole_number(keyboard.in, value));
    EXPECT_EQ(0, value);
    EXPECT_EQ(c.rest, remaining(keyboard.in));
  }
}

TEST(KeyboardInput, GivesBackAtMostWhatOneReadCanNeed) {
  // The longest give-back of a read, -0x, fills the give-back: a fourth
  // character is refused and changes nothing.
  Keyboard keyboard("-0x\n");
  std::uint16_t value = kUntouchedWhole;
  EXPECT_FALSE(read_whole_number(keyboard.in, value));
  EXPECT_EQ("failed", flags(keyboard.in));
  EXPECT_FALSE(keyboard.in.give_back('+'));
  EXPECT_EQ("failed", flags(keyboard.in));
  EXPECT_EQ("-0x\n", remaining(keyboard.in));

  Keyboard direct("5");
  for (const char c : {'x', '0', '-'}) EXPECT_TRUE(direct.in.give_back(c));
  EXPECT_FALSE(direct.in.give_back('+'));
  EXPECT_EQ("-0x5", remaining(direct.in));
}

TEST(ReadReal, StoresFlagsAndLeavesTheRest) {
  static const struct {
    const char* typed;
    float stored;  // compared bit for bit: +0 is not -0
    bool ok;
    const char* flags;
    const char* rest;
  } kCases[] = {
      {"3.5\n", 3.5f, true, "good", "\n"},
      {" \n\t3.5\n", 3.5f, true, "good", "\n"},
      {".5\n", 0.5f, true, "good", "\n"},
      {"+.5\n", 0.5f, true, "good", "\n"},
      {"5.\n", 5.0f, true, "good", "\n"},
      {"5.e1\n", 50.0f, true, "good", "\n"},
      {"-2.5\n", -2.5f, true, "good", "\n"},
      {"1e2\n", 100.0f, true, "good", "\n"},
      {"2.5E-1\n", 0.25f, true, "good", "\n"},
      {"1e+5\n", 100000.0f, true, "good", "\n"},
      {"1e-5\n", bits(0x3727C5AC), true, "good", "\n"},
      {"-.5e1\n", -5.0f, true, "good", "\n"},
      {"0.1\n", bits(0x3DCCCCCD), true, "good", "\n"},
      // Rounded to double precision first, then once to single precision.
      {"16777217.000000001\n", bits(0x4B800000), true, "good", "\n"},
      {"16777217.00000001\n", bits(0x4B800001), true, "good", "\n"},
      // An exponent letter with no digit behind it gives its last character back.
      {"1e\n", 1.0f, true, "good", "e\n"},
      {"1e+\n", 1.0f, true, "good", "+\n"},
      {"1e+-\n", 1.0f, true, "good", "-\n"},
      {"1e", 1.0f, true, "good", "e"},
      {"E+\n", 0.0f, false, "failed", "+\n"},
      {"-e\n", 0.0f, false, "failed", "e\n"},
      {"e\n", kUntouchedReal, false, "failed", "e\n"},
      {"e", kUntouchedReal, false, "failed", "e"},
      // Several signs behind the letter are collected; the exponent then counts for nothing.
      {"1e+-5\n", 1.0f, true, "good", "\n"},
      {"1e--5\n", 1.0f, true, "good", "\n"},
      {"1e-+5\n", 1.0f, true, "good", "\n"},
      {"1e++5\n", 1.0f, true, "good", "\n"},
      {"2.5e+-+-+1\n", 2.5f, true, "good", "\n"},
      // What ends the token stays in the input.
      {"1,5\n", 1.0f, true, "good", ",5\n"},
      {"3.5.2\n", 3.5f, true, "good", ".2\n"},
      {"1.5e3.2\n", 1500.0f, true, "good", ".2\n"},
      {"1e5e\n", 100000.0f, true, "good", "e\n"},
      {"1e5+\n", 100000.0f, true, "good", "+\n"},
      {"++5\n", 0.0f, false, "failed", "+5\n"},
      // No mantissa digit, or no usable character at all.
      {"-\n", 0.0f, false, "failed", "\n"},
      {".\n", 0.0f, false, "failed", "\n"},
      {"e5\n", 0.0f, false, "failed", "\n"},
      {"-e5\n", 0.0f, false, "failed", "\n"},
      {"abc\n", kUntouchedReal, false, "failed", "abc\n"},
      {",5\n", kUntouchedReal, false, "failed", ",5\n"},
      // Never a negative zero.
      {"-0\n", 0.0f, true, "good", "\n"},
      {"-0.0e-5\n", 0.0f, true, "good", "\n"},
      {"0e999\n", 0.0f, true, "good", "\n"},
      // Clamped to the finite single-precision range.
      {"1e39\n", kLargest, true, "good", "\n"},
      {"1e999\n", kLargest, true, "good", "\n"},
      {"3.4028236e38\n", kLargest, true, "good", "\n"},
      {"1e308\n", kLargest, true, "good", "\n"},
      {"1e309\n", kLargest, true, "good", "\n"},
      {"99999e304\n", kLargest, true, "good", "\n"},
      {"-1e39\n", -kLargest, true, "good", "\n"},
      {"-1e309\n", -kLargest, true, "good", "\n"},
      {"1e-39\n", kSmallestNormal, true, "good", "\n"},
      {"1e-300\n", kSmallestNormal, true, "good", "\n"},
      {"1e-45\n", kSmallestNormal, true, "good", "\n"},
      {"1.1754942e-38\n", kSmallestNormal, true, "good", "\n"},
      {"1.1754945e-38\n", bits(0x00800001), true, "good", "\n"},
      {"-1e-39\n", -kSmallestNormal, true, "good", "\n"},
      {"-1.1754942e-38\n", -kSmallestNormal, true, "good", "\n"},
      // Below the smallest normal double a magnitude is +0, and +0 is not clamped.
      {"3e-308\n", kSmallestNormal, true, "good", "\n"},
      {"2.23e-308\n", kSmallestNormal, true, "good", "\n"},
      {"2.22e-308\n", 0.0f, true, "good", "\n"},
      {"2e-308\n", 0.0f, true, "good", "\n"},
      {"1e-310\n", 0.0f, true, "good", "\n"},
      {"-1e-310\n", 0.0f, true, "good", "\n"},
      {"-3e-308\n", -kSmallestNormal, true, "good", "\n"},
      {"1e-400\n", 0.0f, true, "good", "\n"},
      {"-1e-400\n", 0.0f, true, "good", "\n"},
      {"0.00001e-320\n", 0.0f, true, "good", "\n"},
      // The token stops at 20 characters, unless giving back its letter shortens it.
      {"123456789012345678901\n", bits(0x5F2B54AA), false, "failed", "1\n"},
      {"1.234567890123456789\n", bits(0x3F9E0652), false, "failed", "\n"},
      {"1.2345678901234567891\n", bits(0x3F9E0652), false, "failed", "1\n"},
      {"1.234567890123456789", bits(0x3F9E0652), false, "failed", ""},
      {"1111111111111111111e5\n", bits(0x5D76B75B), true, "good", "e5\n"},
      // The input ends right behind the token, before it, or at a Ctrl-Z.
      {"3.5", 3.5f, true, "end", ""},
      {"2.5E-1\0327\n", 0.25f, true, "end", ""},
      {"1e5", 100000.0f, true, "end", ""},
      {"-", 0.0f, false, "end failed", ""},
      {"", kUntouchedReal, false, "end failed", ""},
      {"\n\n", kUntouchedReal, false, "end failed", ""},
      {"\032\n3.5\n", kUntouchedReal, false, "end failed", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(printed(c.typed));
    Keyboard keyboard(c.typed);
    float value = kUntouchedReal;
    EXPECT_EQ(c.ok, read_real(keyboard.in, value));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c.stored), std::bit_cast<std::uint32_t>(value))
        << "stored " << value << ", expected " << c.stored;
    EXPECT_EQ(c.flags, flags(keyboard.in));
    EXPECT_EQ(c.rest, remaining(keyboard.in));
  }
}

TEST(ReadOption, StoresTheFoldedCharacterAndLeavesTheRest) {
  static const struct {
    const char* typed;
    char stored;
    bool ok;
    const char* flags;
    const char* rest;
  } kCases[] = {
      {"a\n", 'A', true, "good", "\n"},
      {"A\n", 'A', true, "good", "\n"},
      {"z\n", 'Z', true, "good", "\n"},
      {"  \t\n\n a\n", 'A', true, "good", "\n"},
      {"\r\n\ra\r\n", 'A', true, "good", "\n"},
      {"1\n", '1', true, "good", "\n"},
      {"ab\n", 'A', true, "good", "b\n"},
      {"g e\n", 'G', true, "good", " e\n"},
      {"`\n", '`', true, "good", "\n"},
      {"{\n", '{', true, "good", "\n"},
      {"@\n", '@', true, "good", "\n"},
      {"\x01\n", '\x01', true, "good", "\n"},
      {"\x7f\n", '\x7f', true, "good", "\n"},
      {"\x80\n", '\x80', true, "good", "\n"},
      {"\xe1\n", '\xe1', true, "good", "\n"},
      {"\xff\n", '\xff', true, "good", "\n"},
      {"a", 'A', true, "good", ""},
      {"a\032b\n", 'A', true, "good", ""},
      {"", kUntouchedOption, false, "end failed", ""},
      {"\n \n", kUntouchedOption, false, "end failed", ""},
      {"\032\n", kUntouchedOption, false, "end failed", ""},
      {" \032a\n", kUntouchedOption, false, "end failed", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(printed(c.typed));
    Keyboard keyboard(c.typed);
    char value = kUntouchedOption;
    EXPECT_EQ(c.ok, read_option(keyboard.in, value));
    EXPECT_EQ(static_cast<unsigned char>(c.stored), static_cast<unsigned char>(value));
    EXPECT_EQ(c.flags, flags(keyboard.in));
    EXPECT_EQ(c.rest, remaining(keyboard.in));
  }
}

// One keyboard read of a sequence, with the value it should leave in its target.
struct Step {
  enum Kind { option, whole, real, character } kind;
  double stored;  // the character's code, the whole number or the real
  bool ok;
};

// Runs `step` on `in` with a target holding its untouched value; the value
// left in the target.
double run_step(KeyboardInput& in, const Step& step, bool& ok) {
  switch (step.kind) {
    case Step::option: {
      char c = kUntouchedOption;
      ok = read_option(in, c);
      return static_cast<unsigned char>(c);
    }
    case Step::whole: {
      std::uint16_t n = kUntouchedWhole;
      ok = read_whole_number(in, n);
      return n;
    }
    case Step::real: {
      float x = kUntouchedReal;
      ok = read_real(in, x);
      return x;
    }
    case Step::character: {
      char c = kUntouchedOption;
      ok = read_character(in, c);
      return static_cast<unsigned char>(c);
    }
  }
  return 0;
}

TEST(KeyboardReads, LaterReadsOnTheSameLineDoNotWait) {
  static const struct {
    const char* typed;
    std::vector<Step> steps;
    const char* flags;
    const char* rest;
  } kCases[] = {
      {"85 3\n", {{Step::whole, 85, true}, {Step::whole, 3, true}}, "good", "\n"},
      {"85.5\n", {{Step::whole, 85, true}, {Step::whole, 0, false}}, "failed", ".5\n"},
      {"08\n", {{Step::whole, 0, true}, {Step::whole, 8, true}}, "good", "\n"},
      {"85abc\n",
       {{Step::whole, 85, true}, {Step::whole, 0, false}, {Step::option, '?', false}},
       "failed",
       "abc\n"},
      {"3.5.2\n", {{Step::real, 3.5f, true}, {Step::real, 0.2f, true}}, "good", "\n"},
      {"1e\n", {{Step::real, 1, true}, {Step::real, kUntouchedReal, false}}, "failed", "e\n"},
      {"1e\n", {{Step::real, 1, true}, {Step::option, 'E', true}}, "good", "\n"},
      {"1e+\n", {{Step::real, 1, true}, {Step::real, 0, false}}, "failed", "\n"},
      {"1,5\n", {{Step::real, 1, true}, {Step::real, kUntouchedReal, false}}, "failed", ",5\n"},
      {"ab\n", {{Step::option, 'A', true}, {Step::option, 'B', true}}, "good", "\n"},
      {"a 85 2.5 g\n",
       {{Step::option, 'A', true},
        {Step::whole, 85, true},
        {Step::real, 2.5f, true},
        {Step::option, 'G', true}},
       "good",
       "\n"},
      {"85\r\n", {{Step::whole, 85, true}, {Step::character, '\n', true}}, "good", ""},
      {"-7 x\n", {{Step::whole, 65529, true}, {Step::character, ' ', true}}, "good", "x\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(printed(c.typed));
    Keyboard keyboard(c.typed);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("read " + std::to_string(i + 1));
      bool ok = !c.steps[i].ok;
      EXPECT_EQ(c.steps[i].stored, run_step(keyboard.in, c.steps[i], ok));
      EXPECT_EQ(c.steps[i].ok, ok);
    }
    // The one line was fetched once; no later read asked for more.
    EXPECT_EQ(1, keyboard.source.reads());
    EXPECT_EQ(c.flags, flags(keyboard.in));
    EXPECT_EQ(c.rest, remaining(keyboard.in));
  }
}

// Reads every character with read_character until the input ends.
std::string read_all_characters(KeyboardInput& in) {
  std::string read;
  char ch = kUntouchedOption;
  while (read_character(in, ch)) read += ch;
  return read;
}

TEST(KeyboardInput, ReadsTypedTextUnderTheTextConvention) {
  // Read a character at a time; `chunk` bytes a source read put the block
  // edges where a row wants them. The shared rows come in whole and a few
  // bytes at a time; these rows put an edge at a CR or a Ctrl-Z.
  static const struct {
    const char* typed;
    std::size_t chunk;
    const char* read;
  } kEdgeRows[] = {
      {"a\r\nb", 2, "a\nb"},       {"a\rb", 2, "a\rb"},
      {"a\r\r\n", 2, "a\r\n"},     {"a\r\r", 2, "a\r\r"},
      {"a\r\032b", 2, "a\r"},      {"a\r\nb\r\n\rc\r", 1, "a\nb\n\rc\r"},
      {"ab\032cd\nef\n", 1, "ab"}, {"ab\ncd\032\nef\n", 3, "ab\ncd"},
      {"\xff", 1, "\xff"},
  };
  struct Row {
    std::string typed;
    std::size_t chunk;
    std::string read;
  };
  std::vector<Row> rows;
  for (const auto& shared : testing::text_convention_rows()) {
    for (const std::size_t chunk : {std::string::npos, std::size_t{1}, std::size_t{2}})
      rows.push_back({shared.bytes, chunk, shared.text});
  }
  for (const auto& edge : kEdgeRows) rows.push_back({edge.typed, edge.chunk, edge.read});
  for (const auto& c : rows) {
    SCOPED_TRACE(printed(c.typed) + " in chunks of " + std::to_string(c.chunk));
    Keyboard keyboard(c.typed, c.chunk);
    EXPECT_EQ(c.read, read_all_characters(keyboard.in));
    EXPECT_EQ("end failed", flags(keyboard.in));
    EXPECT_EQ(0, keyboard.sink.writes());
  }
}

TEST(KeyboardInput, NothingAfterCtrlZIsEverRead) {
  Keyboard keyboard("12\03234\n56\n", 4);
  std::uint16_t value = kUntouchedWhole;
  EXPECT_TRUE(read_whole_number(keyboard.in, value));
  EXPECT_EQ(12, value);
  EXPECT_EQ("end", flags(keyboard.in));
  const int reads = keyboard.source.reads();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kEndOfInput, keyboard.in.peek());
  EXPECT_FALSE(read_whole_number(keyboard.in, value));
  EXPECT_EQ(12, value);
  EXPECT_EQ(reads, keyboard.source.reads());
  EXPECT_EQ("4\n56\n", keyboard.source.unread());
}

// The reads that a stream no longer good must refuse, each with a target
// that holds its untouched value beforehand.
struct AnyRead {
  const char* name;
  bool (*run)(KeyboardInput& in, bool& untouched);
};
const AnyRead kAnyReads[] = {
    {"read_option",
     [](KeyboardInput& in, bool& untouched) {
       char c = kUntouchedOption;
       const bool ok = read_option(in, c);
       untouched = c == kUntouchedOption;
       return ok;
     }},
    {"read_whole_number",
     [](KeyboardInput& in, bool& untouched) {
       std::uint16_t n = kUntouchedWhole;
       const bool ok = read_whole_number(in, n);
       untouched = n == kUntouchedWhole;
       return ok;
     }},
    {"read_real",
     [](KeyboardInput& in, bool& untouched) {
       float x = kUntouchedReal;
       const bool ok = read_real(in, x);
       untouched = std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(kUntouchedReal);
       return ok;
     }},
    {"read_character",
     [](KeyboardInput& in, bool& untouched) {
       char c = kUntouchedOption;
       const bool ok = read_character(in, c);
       untouched = c == kUntouchedOption;
       return ok;
     }},
};

TEST(KeyboardReads, AStreamNoLongerGoodConsumesAndFlushesNothing) {
  // Each row makes the stream not good with its first reads; then every kind
  // of read must fail at once, adding only the failed flag.
  static const struct {
    const char* typed;
    int first;  // index into kAnyReads
    int times;
    const char* flags;  // after the first reads
    const char* rest;   // left by the first reads, for good
  } kCases[] = {
      {"", 0, 1, "end failed", ""},
      {"\032\n85\n", 1, 1, "end failed", ""},
      {"abc\n85\n", 1, 1, "failed", "abc\n85\n"},
      {"99999\n1\n", 1, 1, "failed", "\n1\n"},
      {"0x\n85\n", 1, 1, "failed", "0x\n85\n"},
      {"0x", 1, 1, "failed", "0x"},
      {"85", 1, 1, "end", ""},
      {"3.5", 2, 1, "end", ""},
      {"-\n2\n", 2, 1, "failed", "\n2\n"},
      {"e\n2\n", 2, 1, "failed", "e\n2\n"},
      {"a", 3, 2, "end failed", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(printed(c.typed));
    for (const AnyRead& read : kAnyReads) {
      SCOPED_TRACE(read.name);
      Keyboard keyboard(c.typed);
      bool untouched = false;
      for (int i = 0; i < c.times; ++i) kAnyReads[c.first].run(keyboard.in, untouched);
      ASSERT_EQ(c.flags, flags(keyboard.in));
      const int reads = keyboard.source.reads();
      const int writes = keyboard.sink.writes();
      keyboard.output.write("\nInput grade ");

      untouched = false;
      EXPECT_FALSE(read.run(keyboard.in, untouched));
      EXPECT_TRUE(untouched);
      EXPECT_EQ(keyboard.in.at_end() ? "end failed" : "failed", flags(keyboard.in));
      EXPECT_EQ(std::string(c.flags).find("end") != std::string::npos, keyboard.in.at_end());
      EXPECT_EQ(reads, keyboard.source.reads());
      EXPECT_EQ(writes, keyboard.sink.writes());
      EXPECT_EQ(c.rest, remaining(keyboard.in));
    }
  }
}

// Notes, at each read the keyboard makes, what the console has shown so far.
class WatchedSource final : public ByteSource {
 public:
  WatchedSource(std::string typed, const StringByteSink& screen)
      : source_(std::move(typed)), screen_(screen) {}
  std::size_t read(char* buffer, std::size_t size) override {
    shown_.push_back(screen_.text());
    return source_.read(buffer, size);
  }
  // The screen at each source read, in order.
  const std::vector<std::string>& shown() const { return shown_; }

 private:
  StringByteSource source_;
  const StringByteSink& screen_;
  std::vector<std::string> shown_;
};

TEST(KeyboardReads, ThePromptIsShownBeforeTheReadWaits) {
  static const struct {
    const char* typed;
    int read;  // index into kAnyReads
  } kCases[] = {
      {"a\n", 0}, {"85\n", 1}, {"3.5\n", 2}, {"", 0}, {"\n\n", 1}, {"\032", 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(printed(c.typed) + " " + kAnyReads[c.read].name);
    StringByteSink sink;
    ConsoleOutput output(sink);
    WatchedSource source(c.typed, sink);
    KeyboardInput in(source, output);
    output.write("\nInput hours ");
    bool untouched = false;
    kAnyReads[c.read].run(in, untouched);
    ASSERT_FALSE(source.shown().empty());
    EXPECT_EQ("\nInput hours ", source.shown().front());
    EXPECT_EQ(1, sink.writes());
  }
}

TEST(KeyboardReads, EveryReadOnAGoodStreamFlushesWhatIsHeld) {
  // Type-ahead: the second read does not wait, yet its prompt is flushed.
  Keyboard keyboard("85 3\n");
  std::uint16_t grade = 0;
  std::uint16_t hours = 0;
  keyboard.output.write("\nInput grade ");
  EXPECT_TRUE(read_whole_number(keyboard.in, grade));
  keyboard.output.write("Input hours ");
  EXPECT_EQ("\nInput grade ", keyboard.sink.text());
  EXPECT_TRUE(read_whole_number(keyboard.in, hours));
  EXPECT_EQ("\nInput grade Input hours ", keyboard.sink.text());
  EXPECT_EQ(2, keyboard.sink.writes());
  EXPECT_EQ(1, keyboard.source.reads());

  // A read on a good stream that finds the end still flushes first.
  keyboard.output.write("\nInput option ");
  char option = kUntouchedOption;
  EXPECT_FALSE(read_option(keyboard.in, option));
  EXPECT_EQ("\nInput grade Input hours \nInput option ", keyboard.sink.text());
  EXPECT_EQ(3, keyboard.sink.writes());
}

TEST(KeyboardReads, NothingHeldMeansNoWrite) {
  Keyboard keyboard("a 85 3.5\n");
  char option = 0;
  std::uint16_t whole = 0;
  float real = 0;
  EXPECT_TRUE(read_option(keyboard.in, option));
  EXPECT_TRUE(read_whole_number(keyboard.in, whole));
  EXPECT_TRUE(read_real(keyboard.in, real));
  EXPECT_EQ(0, keyboard.sink.writes());
}

TEST(KeyboardReads, ReadCharacterFlushesNothing) {
  Keyboard keyboard("ab\n");
  keyboard.output.write("held");
  char c = 0;
  EXPECT_TRUE(read_character(keyboard.in, c));
  EXPECT_EQ('a', c);
  EXPECT_EQ(0, keyboard.sink.writes());
}

}  // namespace
}  // namespace gpa
