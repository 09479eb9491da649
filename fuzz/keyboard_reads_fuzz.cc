// Fuzzes the keyboard reads: a sequence of read_option, read_whole_number,
// read_real and read_character chosen by the input runs on the input's bytes,
// and after every read the stream is compared with a model of the reading
// rules written here on its own: the value stored (or the target left
// untouched), the flags, the characters consumed and whether the console was
// flushed. The values stored must also keep their ranges, whatever the model
// says.
//
// Input: byte 0 picks the size of each read of the source (0: all at once),
// bytes 1 to 8 are a program of 2-bit read codes, run again and again, and the
// rest is what is typed.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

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

bool white_space(int c) { return c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32; }
bool decimal_digit(int c) { return c >= '0' && c <= '9'; }
bool octal_digit(int c) { return c >= '0' && c <= '7'; }
bool hexadecimal_digit(int c) {
  return decimal_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The keyboard stream as the rules describe it: the delivered characters, how
// many are consumed (a give-back moves back), and the three flags.
struct ModelStream {
  std::string text;
  std::size_t position = 0;
  bool at_end = false;
  bool failed = false;
  bool bad = false;

  bool good() const { return !at_end && !failed && !bad; }
  bool succeeded() const { return !failed && !bad; }
  int next() const {
    return position < text.size() ? static_cast<unsigned char>(text[position]) : -1;
  }
  void give_back(std::size_t count) {
    position -= count;
    if (count > 0) at_end = false;
  }
};

bool model_begin_read(ModelStream& m) {
  if (!m.good()) {
    m.failed = true;
    return false;
  }
  while (white_space(m.next())) ++m.position;
  if (m.next() < 0) {
    m.at_end = m.failed = true;
    return false;
  }
  return true;
}

// Each model read says whether it stores, and what.
template <typename T>
struct Outcome {
  bool stores = false;
  T value{};
};

Outcome<char> model_option(ModelStream& m) {
  if (!model_begin_read(m)) return {};
  int c = m.next();
  ++m.position;
  if (c >= 'a' && c <= 'z') c -= 32;
  return {true, static_cast<char>(c)};
}

// The value of a whole number's token, decoded from its text alone: a sign,
// then 0x and hexadecimal digits, 0 and octal digits, or decimal digits.
Outcome<std::uint16_t> decode_whole_number(const std::string& token, bool& fails) {
  std::size_t i = 0;
  const bool minus = !token.empty() && token[0] == '-';
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) i = 1;
  unsigned radix = 10;
  if (token.size() >= i + 2 && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X')) {
    radix = 16;
    i += 2;
  } else if (token.size() >= i + 2 && token[i] == '0') {
    radix = 8;
  }
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    const unsigned digit = decimal_digit(c) ? static_cast<unsigned>(c - '0')
                                            : static_cast<unsigned>((c | 0x20) - 'a' + 10);
    magnitude = magnitude * radix + digit;
    if (magnitude > 4294967295u) overflow = true;
    if (overflow) magnitude = 4294967296u;  // stays beyond, cannot wrap
  }
  if (overflow) {
    fails = true;
    return {true, 65535};
  }
  const std::uint64_t r = minus && magnitude != 0 ? 4294967296u - magnitude : magnitude;
  if (r <= 65535) return {true, static_cast<std::uint16_t>(r)};
  if (r <= 4294934528u) {
    fails = true;
    return {true, 65535};
  }
  return {true, static_cast<std::uint16_t>(r - 4294901760u)};
}

Outcome<std::uint16_t> model_whole_number(ModelStream& m) {
  if (!model_begin_read(m)) return {};
  enum class Base { automatic, octal, hexadecimal } base = Base::automatic;
  std::string token;
  std::size_t digits = 0;
  for (;;) {
    if (token.size() == 16) break;
    const int c = m.next();
    if (c < 0) {
      m.at_end = true;
      break;
    }
    if ((c == '+' || c == '-') && token.empty()) {
      token += static_cast<char>(c);
      ++m.position;
      continue;
    }
    if (base == Base::automatic && (token == "0" || token == "+0" || token == "-0")) {
      if (c == 'x' || c == 'X') {
        base = Base::hexadecimal;
        digits = 0;
        token += static_cast<char>(c);
        ++m.position;
        continue;
      }
      base = Base::octal;
    }
    const bool digit = base == Base::hexadecimal ? hexadecimal_digit(c)
                       : base == Base::octal     ? octal_digit(c)
                                                 : decimal_digit(c);
    if (!digit) break;
    ++digits;
    token += static_cast<char>(c);
    ++m.position;
  }
  if (digits == 0) {
    m.failed = true;
    m.give_back(token.size());
    token.clear();
  }
  if (token.size() == 16) m.failed = true;
  bool fails = false;
  const Outcome<std::uint16_t> stored = decode_whole_number(token, fails);
  if (fails) m.failed = true;
  return stored;
}

// The double-precision value of a real's token with at least one mantissa
// digit: the mantissa scaled by the exponent when that is one sign at most and
// digits; the largest finite value beyond the range, +0 below the normal one.
double decode_real(const std::string& token) {
  const bool minus = token[0] == '-';
  const std::size_t body = token[0] == '+' || token[0] == '-' ? 1 : 0;
  const std::size_t letter = token.find_first_of("eE", body);
  std::string text = token.substr(body, letter == std::string::npos ? std::string::npos : letter - body);
  if (letter != std::string::npos) {
    const std::string exponent = token.substr(letter + 1);
    const std::size_t digits_at = !exponent.empty() && (exponent[0] == '+' || exponent[0] == '-') ? 1 : 0;
    const bool usable = exponent.size() > digits_at &&
                        exponent.find_first_not_of("0123456789", digits_at) == std::string::npos;
    if (usable) text += "e" + exponent;
  }
  double v = std::strtod(text.c_str(), nullptr);
  if (std::isinf(v)) v = std::numeric_limits<double>::max();
  if (v < std::numeric_limits<double>::min()) v = 0;
  return minus && v != 0 ? -v : v;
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

Outcome<float> model_real(ModelStream& m) {
  if (!model_begin_read(m)) return {};
  std::string token;
  std::size_t mantissa_digits = 0;
  std::size_t exponent_digits = 0;
  bool point = false;
  bool letter = false;
  for (;;) {
    if (token.size() == 20) break;
    const int c = m.next();
    if (c < 0) {
      m.at_end = true;
      break;
    }
    if ((c == '+' || c == '-') && (token.empty() || (letter && exponent_digits == 0))) {
    } else if (c == '.' && !point && !letter) {
      point = true;
    } else if ((c == 'e' || c == 'E') && !letter) {
      letter = true;
    } else if (decimal_digit(c)) {
      ++(letter ? exponent_digits : mantissa_digits);
    } else {
      break;
    }
    token += static_cast<char>(c);
    ++m.position;
  }
  if (letter && exponent_digits == 0) {
    m.give_back(1);
    token.pop_back();
  }
  if (mantissa_digits == 0 || token.size() == 20) m.failed = true;
  if (token.empty()) return {};
  return {true, store_real(mantissa_digits == 0 ? 0.0 : decode_real(token))};
}

Outcome<char> model_character(ModelStream& m) {
  if (!m.good()) {
    m.failed = true;
    return {};
  }
  const int c = m.next();
  if (c < 0) {
    m.at_end = m.failed = true;
    return {};
  }
  ++m.position;
  return {true, static_cast<char>(c)};
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHeader = 9;
  const std::size_t chunk = size > 0 && data[0] != 0 ? data[0] : std::string::npos;
  std::uint8_t program[8] = {0x1B, 0x6C, 0xE4, 0x27, 0x93, 0x4E, 0xB1, 0xD8};
  if (size >= kHeader) std::memcpy(program, data + 1, sizeof program);
  const std::string typed = size >= kHeader
                                ? std::string(reinterpret_cast<const char*>(data) + kHeader, size - kHeader)
                                : std::string(reinterpret_cast<const char*>(data), size);

  StringByteSource source(typed, chunk);
  StringByteSink sink;
  gpa::ConsoleOutput console(sink);
  gpa::KeyboardInput in(source, console);
  ModelStream model{delivered(typed)};

  // A NaN no read can store marks a real target that must stay untouched.
  const float untouched_real = std::numeric_limits<float>::quiet_NaN();
  std::size_t written = 0;
  std::size_t flushed = 0;
  const std::size_t op_limit = typed.size() + 8;
  std::size_t ops_after_end = 0;
  for (std::size_t op = 0; op < op_limit && ops_after_end < 3; ++op) {
    if (!model.good()) ++ops_after_end;
    const bool was_at_end = in.at_end(), was_failed = in.failed(), was_bad = in.bad();
    const bool good_at_start = in.good();
    console.write("x");
    ++written;
    const unsigned code = (program[(op / 4) % 8] >> (2 * (op % 4))) & 3u;
    bool returned = false;
    switch (code) {
      case 0: {
        char target = static_cast<char>(op * 7 + 1);
        const char before = target;
        const Outcome<char> expect = model_option(model);
        returned = gpa::read_option(in, target);
        check(target == (expect.stores ? expect.value : before), "read_option stored the wrong letter", op);
        break;
      }
      case 1: {
        std::uint16_t target = static_cast<std::uint16_t>(op * 4099 + 17);
        const std::uint16_t before = target;
        const Outcome<std::uint16_t> expect = model_whole_number(model);
        returned = gpa::read_whole_number(in, target);
        check(target == (expect.stores ? expect.value : before),
              "read_whole_number stored other than the decoded token", op);
        break;
      }
      case 2: {
        float target = untouched_real;
        const Outcome<float> expect = model_real(model);
        returned = gpa::read_real(in, target);
        check(same_bits(target, expect.stores ? expect.value : untouched_real),
              "read_real stored other than the decoded token", op);
        if (!std::isnan(target)) {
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
        const Outcome<char> expect = model_character(model);
        returned = gpa::read_character(in, target);
        check(returned == expect.stores, "read_character's result", op);
        if (expect.stores) check(target == expect.value, "read_character stored the wrong character", op);
        if (!expect.stores) check(target == before, "read_character touched its target on a failure", op);
        break;
      }
    }
    if (code < 3 && good_at_start) flushed = written;
    check(returned == model.succeeded(), "the read's result differs from its flags", op);
    check(in.at_end() == model.at_end, "end-of-input flag", op);
    check(in.failed() == model.failed, "failed flag", op);
    check(in.bad() == model.bad, "bad flag", op);
    check(!was_failed || in.failed(), "the failed flag was cleared", op);
    check(!was_bad || in.bad(), "the bad flag was cleared", op);
    check(!was_at_end || in.at_end(), "end-of-input was cleared on a stream that was not good", op);
    check(in.peek() == model.next(), "the next character differs from the rules' one", op);
    check(sink.text().size() == flushed, "the console was flushed when it should not be, or not when it should", op);
  }
  std::string rest;
  for (int c = in.peek(); c != gpa::kEndOfInput; c = in.peek()) {
    rest += static_cast<char>(c);
    in.consume();
  }
  check(rest == model.text.substr(model.position), "the characters left in the input", op_limit);
  return 0;
}
