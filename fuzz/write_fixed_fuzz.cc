// Fuzzes write_fixed on every finite single-precision value and 0 to 4
// places against texts worked out here by string arithmetic. Below 10^16 the
// text is the value's exact decimal expansion (printf prints a double's
// digits exactly) rounded at the place, an exact half away from zero. From
// 10^16 up every such value is an integer of 17 or more digits: its first 16
// digits, rounded at the 16th, followed by zeros (where the digits after the
// 16th make from one half to 0.5002 of a unit, either rounding is allowed).
//
// Input: four bytes, the value's bits; one byte, the places (modulo 5).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console_output.h"
#include "console/number_writers.h"

namespace {

class CollectedText final : public gpa::TextOutput {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

[[noreturn]] void fail(float value, int places, const std::string& got, const std::string& want) {
  std::fprintf(stderr, "write_fixed(%.9g, %d): got \"%s\", want \"%s\"\n", static_cast<double>(value), places,
               got.c_str(), want.c_str());
  std::abort();
}

// Adds one to a string of decimal digits; it may grow by one digit.
std::string plus_one(std::string digits) {
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) return "1" + digits;
  ++digits[i - 1];
  return digits;
}

std::string zero_places(int places) { return places == 0 ? "" : "." + std::string(static_cast<std::size_t>(places), '0'); }

// The text of a value of magnitude below 10^16 (not zero), from its exact digits.
std::string exact_text(float value, int places) {
  char expansion[256];
  std::snprintf(expansion, sizeof expansion, "%.150f", std::fabs(static_cast<double>(value)));
  const std::string digits = expansion;
  const std::size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  const std::string fraction = digits.substr(point + 1);
  std::string kept = whole + fraction.substr(0, static_cast<std::size_t>(places));
  if (fraction[static_cast<std::size_t>(places)] >= '5') kept = plus_one(kept);
  const std::size_t whole_size = kept.size() - static_cast<std::size_t>(places);
  std::string text = std::signbit(value) ? "-" : "";
  text += kept.substr(0, whole_size);
  if (places > 0) text += "." + kept.substr(whole_size);
  return text;
}

// The texts allowed for a value of 10^16 or more: one, or two in the case
// where the 16th digit may go either way.
void large_texts(float value, int places, std::string& down, std::string& up) {
  char expansion[64];
  std::snprintf(expansion, sizeof expansion, "%.0f", std::fabs(static_cast<double>(value)));
  const std::string digits = expansion;
  const std::string first = digits.substr(0, 16);
  std::string tail = digits.substr(16);
  tail.resize(std::max<std::size_t>(tail.size(), 4), '0');
  const std::string sign = std::signbit(value) ? "-" : "";
  const auto text = [&](const std::string& sixteen, std::size_t integer_digits) {
    return sign + sixteen.substr(0, 16) + std::string(integer_digits - 16, '0') + zero_places(places);
  };
  const std::string rounded = plus_one(first);
  const std::string up_text = text(rounded, digits.size() + (rounded.size() > 16 ? 1 : 0));
  const std::string down_text = text(first, digits.size());
  const std::string four = tail.substr(0, 4);
  if (four < "5000") {
    down = up = down_text;
  } else if (four >= "5002") {
    down = up = up_text;
  } else {
    down = down_text;
    up = up_text;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  float value = 0;
  std::memcpy(&value, data, sizeof value);
  const int places = data[4] % 5;

  const std::string text(gpa::fixed_text(value, places).view());
  CollectedText written;
  gpa::write_fixed(written, value, places);
  if (written.text() != text) fail(value, places, written.text(), text);
  if (!std::isfinite(value)) return 0;  // never written; any text will do

  if (value == 0) {
    const std::string want = "0" + zero_places(places);
    if (text != want) fail(value, places, text, want);
  } else if (std::fabs(value) < 1e16f) {
    const std::string want = exact_text(value, places);
    if (text != want) fail(value, places, text, want);
  } else {
    std::string down, up;
    large_texts(value, places, down, up);
    if (text != down && text != up) fail(value, places, text, down);
  }
  return 0;
}
