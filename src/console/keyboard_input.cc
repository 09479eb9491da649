#include "console/keyboard_input.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace gpa {
namespace {

constexpr std::size_t kWholeNumberToken = 16;
constexpr std::size_t kRealToken = 20;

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

// The value stored for a whole number's 32-bit conversion, and whether it fails.
struct Stored {
  std::uint16_t value;
  bool failed;
};

Stored store_whole_number(std::uint64_t magnitude, bool negative) {
  constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
  if (magnitude > kMax32) return {65535, true};
  const std::uint64_t r = (negative && magnitude != 0) ? (kMax32 + 1 - magnitude) : magnitude;
  if (r <= 65535) return {static_cast<std::uint16_t>(r), false};
  if (r <= 4294934528u) return {65535, true};
  return {static_cast<std::uint16_t>(r - 4294901760u), false};
}

// The double-precision value of a real's token, by the read's rules: every
// zero is +0, a magnitude beyond double precision is its largest finite value
// and a magnitude below the smallest normal one is +0.
double convert_real(const std::string& token, std::size_t mantissa_digits) {
  if (mantissa_digits == 0) return 0.0;
  std::size_t i = 0;
  const bool negative = token[0] == '-';
  if (token[0] == '+' || token[0] == '-') i = 1;
  std::string text;
  while (i < token.size() && token[i] != 'e' && token[i] != 'E') text += token[i++];
  if (i < token.size()) {  // the exponent counts only as a letter, one sign at most, digits
    std::size_t j = i + 1;
    if (j < token.size() && (token[j] == '+' || token[j] == '-')) ++j;
    const std::size_t digits_at = j;
    while (j < token.size() && is_decimal(token[j])) ++j;
    if (j == token.size() && j > digits_at) text.append(token, i, std::string::npos);
  }
  // The text is digits with at most one point, then perhaps e, one sign and
  // digits: never a hexadecimal float, an infinity, a NaN or a blank, so
  // strtod reads it as the decimal number it is, correctly rounded, with the
  // point of the C locale that the program never changes. It overflows to
  // HUGE_VAL; an underflow gives a value below the smallest normal one.
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (v == HUGE_VAL) {
    v = std::numeric_limits<double>::max();
  } else if (end != text.c_str() + text.size()) {
    v = 0.0;  // cannot happen for a token the read has collected
  }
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
    : block_(new char[kBlockSize]), reader_(source, block_.get(), kBlockSize), console_(console) {}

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
  enum class Base { automatic, octal, hexadecimal } base = Base::automatic;
  std::string token;
  std::size_t digits = 0;
  for (;;) {
    if (token.size() == kWholeNumberToken) break;
    const int c = in.peek();
    if (c == kEndOfInput) {
      in.set_at_end();
      break;
    }
    const bool signed_token = !token.empty() && (token[0] == '+' || token[0] == '-');
    if ((c == '+' || c == '-') && token.empty()) {
      token += static_cast<char>(c);
      in.consume();
      continue;
    }
    if (base == Base::automatic && digits == 1 && token.size() == (signed_token ? 2u : 1u) &&
        token.back() == '0') {
      if (c == 'x' || c == 'X') {
        base = Base::hexadecimal;
        digits = 0;  // the 0 is part of the prefix now
        token += static_cast<char>(c);
        in.consume();
        continue;
      }
      base = Base::octal;
    }
    const bool digit = base == Base::hexadecimal ? is_hexadecimal(c)
                       : base == Base::octal     ? is_octal(c)
                                                 : is_decimal(c);
    if (!digit) break;
    ++digits;
    token += static_cast<char>(c);
    in.consume();
  }
  if (digits == 0) {
    in.set_failed();
    while (!token.empty()) {
      in.give_back(token.back());
      token.pop_back();
    }
  }
  if (token.size() == kWholeNumberToken) in.set_failed();

  std::uint64_t magnitude = 0;
  bool negative = false;
  if (!token.empty()) {
    std::size_t i = 0;
    negative = token[0] == '-';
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
      magnitude = magnitude * radix + static_cast<unsigned>(digit_value(token[i]));
    }
  }
  const Stored stored = store_whole_number(magnitude, negative);
  target = stored.value;
  if (stored.failed) in.set_failed();
  return in.succeeded();
}

bool read_real(KeyboardInput& in, float& target) {
  if (!begin_read(in)) return false;
  std::string token;
  std::size_t mantissa_digits = 0;
  std::size_t exponent_digits = 0;
  bool point = false;
  bool exponent_letter = false;
  for (;;) {
    if (token.size() == kRealToken) break;
    const int c = in.peek();
    if (c == kEndOfInput) {
      in.set_at_end();
      break;
    }
    if ((c == '+' || c == '-') && (token.empty() || (exponent_letter && exponent_digits == 0))) {
      // collected
    } else if (c == '.' && !point && !exponent_letter) {
      point = true;
    } else if ((c == 'e' || c == 'E') && !exponent_letter) {
      exponent_letter = true;
    } else if (is_decimal(c)) {
      ++(exponent_letter ? exponent_digits : mantissa_digits);
    } else {
      break;
    }
    token += static_cast<char>(c);
    in.consume();
  }
  if (exponent_letter && exponent_digits == 0) {
    in.give_back(token.back());
    token.pop_back();
  }
  if (mantissa_digits == 0 || token.size() == kRealToken) in.set_failed();
  if (token.empty()) return in.succeeded();
  target = store_real(convert_real(token, mantissa_digits));
  return in.succeeded();
}

}  // namespace gpa
