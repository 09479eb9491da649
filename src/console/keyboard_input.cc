#include "console/keyboard_input.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace gpa {
namespace {

constexpr std::size_t kWholeNumberToken = 16;
constexpr std::size_t kRealToken = 20;

// The characters a read has collected, at most `Capacity` of them, kept in
// the object itself. The reads stop collecting at a full token.
template <std::size_t Capacity>
class Token {
 public:
  bool empty() const { return size_ == 0; }
  bool full() const { return size_ == Capacity; }
  std::size_t size() const { return size_; }
  char operator[](std::size_t i) const { return chars_[i]; }
  char back() const { return chars_[size_ - 1]; }
  void push_back(char c) {
    if (size_ < Capacity) chars_[size_++] = c;
  }
  void pop_back() { --size_; }
  std::string_view view() const { return {chars_, size_}; }

 private:
  char chars_[Capacity];
  std::size_t size_ = 0;
};

bool is_white_space(int c) { return c == ' ' || (c >= 9 && c <= 13); }
bool is_decimal(int c) { return c >= '0' && c <= '9'; }
bool is_octal(int c) { return c >= '0' && c <= '7'; }
bool is_hexadecimal(int c) {
  return is_decimal(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int digit_value(char c) {
  if (is_decimal(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

// A whole number's token as collected: its characters and the base its
// prefix chose.
enum class Base { automatic, octal, hexadecimal };
using WholeNumberToken = Token<kWholeNumberToken>;
struct CollectedWholeNumber {
  WholeNumberToken token;
  Base base = Base::automatic;
  std::size_t digits = 0;    // digits of the base collected (a 0x prefix has none)
  bool input_ended = false;  // the input ended before the token did
};

// Consumes the longest whole-number token at the front of `in`: an optional
// sign, then digits; a single 0 makes the base octal, or hexadecimal behind
// an x. Stops at a full token, at the end of the input and in front of the
// first character that does not belong.
CollectedWholeNumber collect_whole_number(KeyboardInput& in) {
  CollectedWholeNumber collected;
  WholeNumberToken& token = collected.token;
  while (!token.full()) {
    const int c = in.peek();
    if (c == kEndOfInput) {
      collected.input_ended = true;
      break;
    }
    if ((c == '+' || c == '-') && token.empty()) {
      token.push_back(static_cast<char>(c));
      in.consume();
      continue;
    }
    const bool signed_token = !token.empty() && (token[0] == '+' || token[0] == '-');
    if (collected.base == Base::automatic && collected.digits == 1 &&
        token.size() == (signed_token ? 2u : 1u) && token.back() == '0') {
      if (c == 'x' || c == 'X') {
        collected.base = Base::hexadecimal;
        collected.digits = 0;  // the 0 is part of the prefix now
        token.push_back(static_cast<char>(c));
        in.consume();
        continue;
      }
      collected.base = Base::octal;
    }
    const bool digit = collected.base == Base::hexadecimal ? is_hexadecimal(c)
                       : collected.base == Base::octal     ? is_octal(c)
                                                           : is_decimal(c);
    if (!digit) break;
    ++collected.digits;
    token.push_back(static_cast<char>(c));
    in.consume();
  }
  return collected;
}

// The 32-bit conversion of a token: its digits' magnitude in the token's
// base, and whether a minus sign stands in front. An empty token is 0.
struct Magnitude {
  std::uint64_t value = 0;
  bool negative = false;
};

Magnitude whole_number_magnitude(const WholeNumberToken& token, Base base) {
  Magnitude magnitude;
  if (token.empty()) return magnitude;
  std::size_t i = 0;
  magnitude.negative = token[0] == '-';
  if (token[0] == '+' || token[0] == '-') ++i;
  unsigned radix = 10;
  if (base == Base::hexadecimal) {
    radix = 16;
    i += 2;
  } else if (base == Base::octal) {
    radix = 8;
  }
  for (; i < token.size(); ++i) {
    // at most 16 characters: no digit string here can overflow 64 bits
    magnitude.value = magnitude.value * radix + static_cast<unsigned>(digit_value(token[i]));
  }
  return magnitude;
}

// The value stored for a whole number's 32-bit conversion, and whether it fails.
struct Stored {
  std::uint16_t value;
  bool failed;
};

constexpr std::uint64_t kTwoToThe32 = std::uint64_t{1} << 32;
// The 32-bit form of -32768: from 65536 up to this one, a conversion does not
// fit in 16 bits, neither as it is nor as a small negative number.
constexpr std::uint64_t kLargestRefused = kTwoToThe32 - 32768;
// What takes the 32-bit forms of -32767 to -1 (kLargestRefused + 1 and up) to
// their 16-bit forms, 32769 to 65535.
constexpr std::uint64_t kThirtyTwoToSixteenBits = kTwoToThe32 - 65536;
static_assert(kLargestRefused == 4294934528u && kThirtyTwoToSixteenBits == 4294901760u);

Stored store_whole_number(Magnitude magnitude) {
  if (magnitude.value >= kTwoToThe32) return {65535, true};
  const std::uint64_t r = (magnitude.negative && magnitude.value != 0)
                              ? kTwoToThe32 - magnitude.value
                              : magnitude.value;
  if (r <= 65535) return {static_cast<std::uint16_t>(r), false};
  if (r <= kLargestRefused) return {65535, true};
  return {static_cast<std::uint16_t>(r - kThirtyTwoToSixteenBits), false};
}

// A real's token as collected: its characters, its digits before and behind
// the exponent letter, and whether it holds a point and an exponent letter.
using RealToken = Token<kRealToken>;
struct CollectedReal {
  RealToken token;
  std::size_t mantissa_digits = 0;
  std::size_t exponent_digits = 0;
  bool point = false;
  bool exponent_letter = false;
  bool input_ended = false;  // the input ended before the token did
};

// Consumes the longest real token at the front of `in`: a sign first, a point
// before any exponent letter, one e or E, a sign behind it until its first
// digit, and digits. Stops at a full token, at the end of the input and in
// front of the first character that does not belong.
CollectedReal collect_real(KeyboardInput& in) {
  CollectedReal collected;
  RealToken& token = collected.token;
  while (!token.full()) {
    const int c = in.peek();
    if (c == kEndOfInput) {
      collected.input_ended = true;
      break;
    }
    if ((c == '+' || c == '-') &&
        (token.empty() || (collected.exponent_letter && collected.exponent_digits == 0))) {
      // collected
    } else if (c == '.' && !collected.point && !collected.exponent_letter) {
      collected.point = true;
    } else if ((c == 'e' || c == 'E') && !collected.exponent_letter) {
      collected.exponent_letter = true;
    } else if (is_decimal(c)) {
      ++(collected.exponent_letter ? collected.exponent_digits : collected.mantissa_digits);
    } else {
      break;
    }
    token.push_back(static_cast<char>(c));
    in.consume();
  }
  return collected;
}

// The double-precision value of a real's token, by the read's rules: every
// zero is +0, a magnitude beyond double precision is its largest finite value
// and a magnitude below the smallest normal one is +0.
double convert_real(std::string_view token, std::size_t mantissa_digits) {
  if (mantissa_digits == 0) return 0.0;
  std::size_t i = 0;
  const bool negative = token[0] == '-';
  if (token[0] == '+' || token[0] == '-') i = 1;
  // The cleaned text, no longer than the token and ended by a NUL.
  char text[kRealToken + 1];
  std::size_t length = 0;
  while (i < token.size() && token[i] != 'e' && token[i] != 'E') text[length++] = token[i++];
  if (i < token.size()) {  // the exponent counts only as a letter, one sign at most, digits
    std::size_t j = i + 1;
    if (j < token.size() && (token[j] == '+' || token[j] == '-')) ++j;
    const std::size_t digits_at = j;
    while (j < token.size() && is_decimal(token[j])) ++j;
    if (j == token.size() && j > digits_at)
      length += token.substr(i).copy(text + length, kRealToken - length);
  }
  // The text is digits with at most one point, then perhaps e, one sign and
  // digits: never a hexadecimal float, an infinity, a NaN or a blank, so
  // strtod reads it as the decimal number it is, correctly rounded, with the
  // point of the C locale that the program never changes. It overflows to
  // HUGE_VAL; an underflow gives a value below the smallest normal one.
  text[length] = '\0';
  char* end = nullptr;
  double v = std::strtod(text, &end);
  assert(end == text + length);
  if (v > std::numeric_limits<double>::max()) v = std::numeric_limits<double>::max();  // HUGE_VAL
  if (std::fabs(v) < std::numeric_limits<double>::min()) return 0.0;  // also turns -0 into +0
  return negative ? -v : v;
}

float store_real(double v) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  constexpr double kSmallestNormal = std::numeric_limits<float>::min();
  if (v > kLargest) return std::numeric_limits<float>::max();
  if (v < -kLargest) return -std::numeric_limits<float>::max();
  if (v > 0 && v < kSmallestNormal) return std::numeric_limits<float>::min();
  if (v < 0 && v > -kSmallestNormal) return -std::numeric_limits<float>::min();
  return static_cast<float>(v);
}

}  // namespace

KeyboardInput::KeyboardInput(ByteSource& source, ConsoleOutput& console)
    : reader_(source, block_, kBlockSize), console_(console) {}

bool begin_read(KeyboardInput& in) {
  if (!in.good()) {
    in.set_failed();
    return false;
  }
  in.flush_console();
  for (;;) {
    const int c = in.peek();
    if (c == kEndOfInput) {
      in.set_at_end();
      in.set_failed();
      return false;
    }
    if (!is_white_space(c)) return true;
    in.consume();
  }
}

bool read_option(KeyboardInput& in, char& target) {
  if (!begin_read(in)) return false;
  int c = in.peek();
  in.consume();
  if (c >= 'a' && c <= 'z') c -= 32;
  target = static_cast<char>(c);
  return in.succeeded();
}

bool read_whole_number(KeyboardInput& in, std::uint16_t& target) {
  if (!begin_read(in)) return false;
  CollectedWholeNumber collected = collect_whole_number(in);
  WholeNumberToken& token = collected.token;
  if (collected.input_ended) in.set_at_end();
  if (collected.digits == 0) {
    in.set_failed();
    // Giving back cannot fail: see KeyboardInput::kGiveBackLimit.
    while (!token.empty()) {
      [[maybe_unused]] const bool given_back = in.give_back(token.back());
      assert(given_back);
      token.pop_back();
    }
  }
  if (token.full()) in.set_failed();

  const Stored stored = store_whole_number(whole_number_magnitude(token, collected.base));
  target = stored.value;
  if (stored.failed) in.set_failed();
  return in.succeeded();
}

bool read_real(KeyboardInput& in, float& target) {
  if (!begin_read(in)) return false;
  CollectedReal collected = collect_real(in);
  RealToken& token = collected.token;
  if (collected.input_ended) in.set_at_end();
  if (collected.exponent_letter && collected.exponent_digits == 0) {
    // Cannot fail either.
    [[maybe_unused]] const bool given_back = in.give_back(token.back());
    assert(given_back);
    token.pop_back();
  }
  if (collected.mantissa_digits == 0 || token.full()) in.set_failed();
  if (token.empty()) return in.succeeded();
  target = store_real(convert_real(token.view(), collected.mantissa_digits));
  return in.succeeded();
}

}  // namespace gpa
