// Fuzzes the keyboard reads: a sequence of read_option, read_whole_number,
// read_real and read_character chosen by the input runs on the input's bytes,
// and after every read the stream is compared with what the reading rules
// give: the value stored bit for bit (or the target left untouched), the
// flags, the characters left in the input and whether the console was
// flushed. A stored real must also be finite, not a negative zero and not
// below the normal range, whatever the rules here give.
//
// The rules are applied here in a shape of their own. A token is the longest
// prefix of the pending text, up to the read's limit, that the read's grammar
// allows (both grammars are closed under prefixes, so that is the token the
// read collects a character at a time). A whole number is then looked up in
// the store table. A real token is taken as an exact fraction, rounded to the
// nearest double by comparing whole numbers, and that double (sign, 53-bit
// significand, power of two) is clamped and rounded to single precision in
// integers too. No floating-point conversion of the library or the program
// decides a value.
//
// Input: byte 0 picks the size of each read of the source (0: all at once),
// bytes 1 to 8 are a program of 2-bit read codes, run again and again, and the
// rest is what is typed.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "big_number.h"
#include "console/console_output.h"
#include "console/input_stream.h"
#include "console/keyboard_input.h"
#include "support/string_io.h"
#include "text_oracle.h"

namespace {

using gpa::testing::StringByteSink;
using gpa::testing::StringByteSource;

[[noreturn]] void fail(const char* what, std::size_t op) {
  std::fprintf(stderr, "keyboard read %zu: %s\n", op, what);
  std::abort();
}

void check(bool ok, const char* what, std::size_t op) {
  if (!ok) fail(what, op);
}

// The character classes, as sets.
constexpr std::string_view kWhiteSpace = "\t\n\v\f\r ";
constexpr std::string_view kHexadecimal = "0123456789abcdefABCDEF";
bool in(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }
bool white_space(char c) { return in(kWhiteSpace, c); }
bool decimal(char c) { return in(kHexadecimal.substr(0, 10), c); }
bool octal(char c) { return in(kHexadecimal.substr(0, 8), c); }
bool hexadecimal(char c) { return in(kHexadecimal, c); }
bool sign(char c) { return c == '+' || c == '-'; }

template <typename Pred>
bool all(std::string_view s, Pred pred) {
  for (char c : s) {
    if (!pred(c)) return false;
  }
  return true;
}

// The longest prefix of `text`, at most `limit` long, that `allowed` accepts.
template <typename Grammar>
std::string_view longest_token(std::string_view text, std::size_t limit, Grammar allowed) {
  for (std::size_t n = std::min(limit, text.size());; --n) {
    if (allowed(text.substr(0, n))) return text.substr(0, n);
  }
}

// ---- whole numbers

constexpr std::size_t kWholeLimit = 16;

// A sign at most, then 0x and hexadecimal digits, a 0 and octal digits, or
// decimal digits that do not begin with 0. Every prefix of a token is one.
bool whole_number_token(std::string_view s) {
  if (!s.empty() && sign(s[0])) s.remove_prefix(1);
  if (s.empty() || s[0] != '0') return all(s, decimal);
  s.remove_prefix(1);
  if (!s.empty() && (s[0] == 'x' || s[0] == 'X')) return all(s.substr(1), hexadecimal);
  return all(s, octal);
}

// The digits of a token, behind its sign and its 0x; and their base.
struct Digits {
  std::string_view digits;
  unsigned base;
};

Digits digits_of(std::string_view token) {
  if (!token.empty() && sign(token[0])) token.remove_prefix(1);
  if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X'))
    return {token.substr(2), 16};
  return {token, !token.empty() && token[0] == '0' ? 8u : 10u};
}

struct WholeStore {
  std::uint16_t value;
  bool fails;
};

// The store table: the 32-bit result r of the conversion, in ranges.
struct StoreRow {
  std::uint64_t first, last;
  bool fails;              // stores 65535
  std::uint64_t subtract;  // otherwise stores r minus this
};
constexpr StoreRow kStoreTable[] = {
    {0, 65535, false, 0},
    {65536, 4294934528u, true, 0},
    {4294934529u, 4294967295u, false, 4294901760u},
};

WholeStore store_whole_number(std::string_view token) {
  if (token.empty()) return {0, false};
  const Digits d = digits_of(token);
  std::uint64_t magnitude = 0;  // at most 16 characters: 14 hexadecimal digits at most, no overflow
  for (char c : d.digits) {
    magnitude = magnitude * d.base +
                static_cast<std::uint64_t>(kHexadecimal.find(static_cast<char>(c | 0x20)));
  }
  constexpr std::uint64_t k2to32 = std::uint64_t{1} << 32;
  if (magnitude >= k2to32) return {65535, true};
  const std::uint64_t r = token[0] == '-' ? (k2to32 - magnitude) % k2to32 : magnitude;
  for (const StoreRow& row : kStoreTable) {
    if (r >= row.first && r <= row.last) {
      return row.fails ? WholeStore{65535, true}
                       : WholeStore{static_cast<std::uint16_t>(r - row.subtract), false};
    }
  }
  std::abort();  // the table covers 0 to 2^32 - 1
}

// ---- reals

constexpr std::size_t kRealLimit = 20;

// A sign at most; digits with one point at most; then, when there is an
// exponent letter, any number of signs and then digits. Every prefix of a
// token is one.
bool real_token(std::string_view s) {
  if (!s.empty() && sign(s[0])) s.remove_prefix(1);
  const std::size_t letter = s.find_first_of("eE");
  const std::string_view mantissa = s.substr(0, letter);
  std::size_t points = 0;
  for (char c : mantissa) {
    if (c != '.' && !decimal(c)) return false;
    if (c == '.') ++points;
  }
  if (points > 1) return false;
  if (letter == std::string_view::npos) return true;
  std::string_view exponent = s.substr(letter + 1);
  while (!exponent.empty() && sign(exponent[0])) exponent.remove_prefix(1);
  return all(exponent, decimal);
}

// A double-precision value: (-1)^negative * significand * 2^power, with the
// significand from 2^52 to 2^53 - 1, or zero (significand 0).
struct Double {
  bool negative = false;
  std::uint64_t significand = 0;
  long power = 0;
};
constexpr std::uint64_t k2to52 = std::uint64_t{1} << 52;
constexpr std::uint64_t k2to53 = std::uint64_t{1} << 53;
constexpr Double kLargestDouble{false, k2to53 - 1, 971};

// floor(p / (q * 2^power)) when that is below 2^54, and how twice the
// remainder compares with the divisor (-1, 0, 1).
struct Quotient {
  std::uint64_t value;
  int half;
};
Quotient divide(const BigNumber& p, const BigNumber& q, long power) {
  BigNumber rest = power < 0 ? p.shifted_left(static_cast<std::size_t>(-power)) : p;
  const BigNumber divisor = power > 0 ? q.shifted_left(static_cast<std::size_t>(power)) : q;
  std::uint64_t value = 0;
  for (int bit = 54; bit >= 0; --bit) {
    const BigNumber part = divisor.shifted_left(static_cast<std::size_t>(bit));
    if (compare(rest, part) >= 0) {
      rest.subtract(part);
      value |= std::uint64_t{1} << bit;
    }
  }
  return {value, compare(rest.shifted_left(1), divisor)};
}

// The nearest double to p / q (both above 0), ties to even; the largest
// finite double when that is beyond it, +0 when p / q is below 2^-1022.
Double nearest_double(const BigNumber& p, const BigNumber& q) {
  if (compare(p.shifted_left(1022), q) < 0) return {};
  // p / q lies from 2^(bits - 1) to 2^(bits + 1), exclusive.
  const long bits = static_cast<long>(p.bit_length()) - static_cast<long>(q.bit_length());
  long power = bits - 53;
  Quotient quotient = divide(p, q, power);
  if (quotient.value >= k2to53) quotient = divide(p, q, ++power);
  std::uint64_t significand = quotient.value;
  if (quotient.half > 0 || (quotient.half == 0 && significand % 2 == 1)) ++significand;
  if (significand == k2to53) {
    significand = k2to52;
    ++power;
  }
  if (power > kLargestDouble.power) return kLargestDouble;
  return {false, significand, power};
}

// The double of a real token that holds a mantissa digit, by the rules: the
// mantissa's decimal value, scaled by the exponent only when that is at most
// one sign and then digits.
Double token_double(std::string_view token) {
  const bool negative = token[0] == '-';
  if (sign(token[0])) token.remove_prefix(1);
  const std::size_t letter = token.find_first_of("eE");
  BigNumber digits;
  long scale = 0;  // the value is digits * 10^scale
  bool behind_point = false;
  for (char c : token.substr(0, letter)) {
    if (c == '.') {
      behind_point = true;
    } else {
      digits.multiply_add(10, static_cast<std::uint32_t>(c - '0'));
      if (behind_point) --scale;
    }
  }
  if (letter != std::string_view::npos) {
    std::string_view exponent = token.substr(letter + 1);
    const bool exponent_negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && sign(exponent[0])) exponent.remove_prefix(1);
    if (!exponent.empty() && all(exponent, decimal)) {
      long value = 0;
      for (char c : exponent) value = std::min(value * 10 + (c - '0'), 100000L);
      scale += exponent_negative ? -value : value;
    }
  }
  if (digits.is_zero()) return {};
  // Fewer than 21 digits: the value lies from 10^scale to 10^(scale + 20).
  if (scale > 308) return {negative, kLargestDouble.significand, kLargestDouble.power};
  if (scale < -330) return {};
  BigNumber p = digits;
  for (long i = 0; i < scale; ++i) p.multiply_add(10);
  const BigNumber q = scale < 0 ? power_of_ten(static_cast<std::size_t>(-scale)) : BigNumber(1);
  Double v = nearest_double(p, q);
  if (v.significand != 0) v.negative = negative;
  return v;
}

// The single-precision store of a double, as bits: the clamps at the largest
// finite and the smallest normal float, otherwise the nearest float, ties to
// even.
std::uint32_t store_single(const Double& v) {
  if (v.significand == 0) return 0;  // +0
  const std::uint32_t sign_bit = v.negative ? 0x80000000u : 0;
  const long exponent = v.power + 52;  // v = 1.f * 2^exponent
  constexpr std::uint64_t kLargestFloat = ((std::uint64_t{1} << 24) - 1) << 29;  // at exponent 127
  if (exponent > 127 || (exponent == 127 && v.significand > kLargestFloat))
    return sign_bit | 0x7F7FFFFFu;
  if (exponent < -126) return sign_bit | 0x00800000u;
  std::uint64_t kept = v.significand >> 29;
  const std::uint64_t dropped = v.significand & ((std::uint64_t{1} << 29) - 1);
  const std::uint64_t half = std::uint64_t{1} << 28;
  if (dropped > half || (dropped == half && kept % 2 == 1)) ++kept;
  long stored_exponent = exponent;
  if (kept == (std::uint64_t{1} << 24)) {
    kept >>= 1;
    ++stored_exponent;
  }
  return sign_bit | static_cast<std::uint32_t>(stored_exponent + 127) << 23 |
         static_cast<std::uint32_t>(kept - (std::uint64_t{1} << 23));
}

// ---- the reads

// What one read does to the stream and its target.
template <typename T>
struct Expected {
  std::size_t consumed = 0;  // characters, white space included
  bool ends = false;         // adds the end-of-input flag
  bool gives_back = false;   // gives a character back, clearing end-of-input
  bool fails = false;        // adds the failed flag
  bool stores = false;
  T value{};
};

// The text standard input delivers, how much of it the reads have consumed,
// and the flags (every character can go back, so a give-back never fails).
struct Typing {
  std::string text;
  std::size_t position = 0;
  bool at_end = false, failed = false;

  bool good() const { return !at_end && !failed; }
  std::string_view rest() const { return std::string_view(text).substr(position); }
  int next() const {
    return position < text.size() ? static_cast<unsigned char>(text[position]) : -1;
  }

  template <typename T>
  Expected<T> apply(const Expected<T>& e) {
    position += e.consumed;
    if (e.ends) at_end = true;
    if (e.gives_back) at_end = false;
    if (e.fails) failed = true;
    return e;
  }
};

// The start of a keyboard read: how much white space it skips, or that it stops.
template <typename T>
bool starts(const Typing& t, Expected<T>& e) {
  if (!t.good()) {
    e.fails = true;
    return false;
  }
  const std::string_view rest = t.rest();
  while (e.consumed < rest.size() && white_space(rest[e.consumed])) ++e.consumed;
  if (e.consumed == rest.size()) {
    e.ends = e.fails = true;
    return false;
  }
  return true;
}

Expected<char> expect_option(const Typing& t) {
  Expected<char> e;
  if (!starts(t, e)) return e;
  const char c = t.rest()[e.consumed++];
  e.stores = true;
  e.value = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return e;
}

Expected<std::uint16_t> expect_whole_number(const Typing& t) {
  Expected<std::uint16_t> e;
  if (!starts(t, e)) return e;
  const std::string_view rest = t.rest().substr(e.consumed);
  std::string_view token = longest_token(rest, kWholeLimit, whole_number_token);
  e.ends = token.size() < kWholeLimit && token.size() == rest.size();
  e.stores = true;
  if (digits_of(token).digits.empty()) {  // all of it goes back
    e.fails = true;
    e.gives_back = !token.empty();
    token = {};
  }
  if (token.size() == kWholeLimit) e.fails = true;
  const WholeStore stored = store_whole_number(token);
  e.value = stored.value;
  if (stored.fails) e.fails = true;
  e.consumed += token.size();
  return e;
}

Expected<float> expect_real(const Typing& t) {
  Expected<float> e;
  if (!starts(t, e)) return e;
  const std::string_view rest = t.rest().substr(e.consumed);
  std::string_view token = longest_token(rest, kRealLimit, real_token);
  e.ends = token.size() < kRealLimit && token.size() == rest.size();
  const std::size_t letter = token.find_first_of("eE");
  if (letter != std::string_view::npos &&
      token.find_first_of("0123456789", letter) == std::string_view::npos) {
    token.remove_suffix(1);  // the last character goes back
    e.gives_back = true;
  }
  const bool mantissa_digit =
      token.substr(0, token.find_first_of("eE")).find_first_of("0123456789") !=
      std::string_view::npos;
  if (!mantissa_digit || token.size() == kRealLimit) e.fails = true;
  e.consumed += token.size();
  if (token.empty()) return e;
  e.stores = true;
  const std::uint32_t bits = mantissa_digit ? store_single(token_double(token)) : 0;
  std::memcpy(&e.value, &bits, sizeof bits);
  return e;
}

Expected<char> expect_character(const Typing& t) {
  Expected<char> e;
  if (!t.good()) {
    e.fails = true;
  } else if (t.rest().empty()) {
    e.ends = e.fails = true;
  } else {
    e.consumed = 1;
    e.stores = true;
    e.value = t.rest()[0];
  }
  return e;
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeader = 9;
  const std::size_t chunk = size > 0 && data[0] != 0 ? data[0] : std::string::npos;
  std::uint8_t program[8] = {0x1B, 0x6C, 0xE4, 0x27, 0x93, 0x4E, 0xB1, 0xD8};
  if (size >= kHeader) std::memcpy(program, data + 1, sizeof program);
  const std::string typed =
      size >= kHeader ? std::string(reinterpret_cast<const char*>(data) + kHeader, size - kHeader)
                      : std::string(reinterpret_cast<const char*>(data), size);

  StringByteSource source(typed, chunk);
  StringByteSink sink;
  gpa::ConsoleOutput console(sink);
  gpa::KeyboardInput keyboard(source, console);
  Typing model{delivered(typed)};

  // A NaN no read can store marks a real target that must stay untouched.
  const float untouched_real = std::numeric_limits<float>::quiet_NaN();
  std::size_t written = 0;
  std::size_t flushed = 0;
  const std::size_t op_limit = typed.size() + 8;
  std::size_t ops_after_end = 0;
  for (std::size_t op = 0; op < op_limit && ops_after_end < 3; ++op) {
    if (!model.good()) ++ops_after_end;
    const bool good_at_start = keyboard.good();
    console.write("x");
    ++written;
    const unsigned code = (program[(op / 4) % 8] >> (2 * (op % 4))) & 3u;
    bool returned = false;
    switch (code) {
      case 0: {
        char target = static_cast<char>(op * 7 + 1);
        const char before = target;
        const Expected<char> expect = model.apply(expect_option(model));
        returned = gpa::read_option(keyboard, target);
        check(target == (expect.stores ? expect.value : before),
              "read_option stored the wrong letter", op);
        break;
      }
      case 1: {
        std::uint16_t target = static_cast<std::uint16_t>(op * 4099 + 17);
        const std::uint16_t before = target;
        const Expected<std::uint16_t> expect = model.apply(expect_whole_number(model));
        returned = gpa::read_whole_number(keyboard, target);
        check(target == (expect.stores ? expect.value : before),
              "read_whole_number stored another value", op);
        break;
      }
      case 2: {
        float target = untouched_real;
        const Expected<float> expect = model.apply(expect_real(model));
        returned = gpa::read_real(keyboard, target);
        check(same_bits(target, expect.stores ? expect.value : untouched_real),
              "read_real stored another value", op);
        if (!std::isnan(target)) {  // whatever the rules give, a stored real keeps its range
          check(std::isfinite(target), "read_real stored a value that is not finite", op);
          check(!(target == 0 && std::signbit(target)), "read_real stored a negative zero", op);
          check(target == 0 || std::fabs(target) >= std::numeric_limits<float>::min(),
                "read_real stored a value below the normal range", op);
        }
        break;
      }
      default: {
        char target = static_cast<char>(op * 5 + 3);
        const char before = target;
        const Expected<char> expect = model.apply(expect_character(model));
        returned = gpa::read_character(keyboard, target);
        check(returned == expect.stores, "read_character's result", op);
        check(target == (expect.stores ? expect.value : before),
              "read_character stored the wrong character", op);
        break;
      }
    }
    if (code < 3 && good_at_start) flushed = written;
    check(returned == !model.failed, "the read's result differs from its flags", op);
    check(keyboard.at_end() == model.at_end, "end-of-input flag", op);
    check(keyboard.failed() == model.failed, "failed flag", op);
    check(keyboard.peek() == model.next(), "the next character", op);
    check(sink.text().size() == flushed,
          "the console was flushed when it should not be, or not when it should", op);
  }
  std::string rest;
  for (int c = keyboard.peek(); c != gpa::kEndOfInput; c = keyboard.peek()) {
    rest += static_cast<char>(c);
    keyboard.consume();
  }
  check(rest == model.rest(), "the characters left in the input", op_limit);
  return 0;
}
