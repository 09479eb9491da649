// The freestanding memory and string functions against the C library's on
// random buffers: the same bytes, results and returned pointers, for copies
// that overlap either way, bytes above 127 and counts of 0.
#include "freestanding/memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace gpa::freestanding {
namespace {

constexpr std::size_t kSize = 600;

int sign_of(int v) { return (v > 0) - (v < 0); }

std::vector<unsigned char> random_bytes(std::mt19937_64& random, std::size_t size) {
  std::vector<unsigned char> bytes(size);
  for (auto& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

// A random count and two offsets in a buffer of kSize bytes, the count
// fitting after both; counts of 0 and 1 come often.
struct Span {
  std::size_t count, from, to;
};
Span random_span(std::mt19937_64& random) {
  const std::size_t count = random() % 4 == 0 ? random() % 2 : random() % (kSize / 2);
  const auto offset = [&] { return static_cast<std::size_t>(random() % (kSize - count + 1)); };
  const std::size_t from = offset();
  return {count, from, offset()};
}

TEST(FreestandingMemory, CopyAndFillAsMemcpyAndMemset) {
  std::mt19937_64 random(26);
  for (int i = 0; i < 20000; ++i) {
    const std::vector<unsigned char> source = random_bytes(random, kSize);
    std::vector<unsigned char> ours = random_bytes(random, kSize);
    std::vector<unsigned char> theirs = ours;
    const Span span = random_span(random);
    EXPECT_EQ(copy_bytes(ours.data() + span.to, source.data() + span.from, span.count),
              ours.data() + span.to);
    std::memcpy(theirs.data() + span.to, source.data() + span.from, span.count);
    ASSERT_EQ(ours, theirs) << "copy of " << span.count << " bytes";

    const int value = static_cast<int>(random() % 1024) - 512;  // converted to unsigned char
    EXPECT_EQ(fill_bytes(ours.data() + span.from, value, span.count), ours.data() + span.from);
    std::memset(theirs.data() + span.from, value, span.count);
    ASSERT_EQ(ours, theirs) << "fill of " << span.count << " bytes with " << value;
  }
}

// Within one buffer: the copy above the source, below it, on it, and apart.
TEST(FreestandingMemory, MoveAsMemmoveOverlappingEitherWay) {
  std::mt19937_64 random(261);
  int above = 0;
  int below = 0;
  for (int i = 0; i < 20000; ++i) {
    std::vector<unsigned char> ours = random_bytes(random, kSize);
    std::vector<unsigned char> theirs = ours;
    Span span = random_span(random);
    if (i % 3 == 0) {  // overlapping by design, a few bytes apart
      const std::size_t distance = random() % 9;
      span.to = span.from + distance <= kSize - span.count ? span.from + distance : span.from;
      if (random() % 2 == 0) std::swap(span.to, span.from);
    }
    const bool overlap = span.to < span.from + span.count && span.from < span.to + span.count;
    if (overlap && span.to > span.from) ++above;
    if (overlap && span.to < span.from) ++below;
    EXPECT_EQ(move_bytes(ours.data() + span.to, ours.data() + span.from, span.count),
              ours.data() + span.to);
    std::memmove(theirs.data() + span.to, theirs.data() + span.from, span.count);
    ASSERT_EQ(ours, theirs) << span.count << " bytes from " << span.from << " to " << span.to;
  }
  EXPECT_GT(above, 1000);
  EXPECT_GT(below, 1000);
}

// Buffers that agree up to a random byte, which then differs in a random
// way (often in its top bit, where a signed compare would go wrong).
TEST(FreestandingMemory, CompareAsMemcmp) {
  std::mt19937_64 random(262);
  for (int i = 0; i < 20000; ++i) {
    const std::vector<unsigned char> a = random_bytes(random, kSize);
    std::vector<unsigned char> b = a;
    const Span span = random_span(random);
    if (span.count > 0 && random() % 4 != 0) {
      const std::size_t at = span.from + random() % span.count;
      b[at] = static_cast<unsigned char>(random() % 2 == 0 ? b[at] ^ 0x80 : random());
    }
    ASSERT_EQ(sign_of(compare_bytes(a.data() + span.from, b.data() + span.from, span.count)),
              sign_of(std::memcmp(a.data() + span.from, b.data() + span.from, span.count)));
  }
}

// Bytes from a small alphabet, so that a wanted byte is sometimes there and
// sometimes not; values beyond a byte's range as memchr converts them.
TEST(FreestandingMemory, FindByteAsMemchr) {
  std::mt19937_64 random(263);
  for (int i = 0; i < 20000; ++i) {
    std::vector<unsigned char> bytes(kSize);
    for (auto& b : bytes) b = static_cast<unsigned char>(0xF8 + random() % 8);
    const Span span = random_span(random);
    const int value = static_cast<int>(0xF8 + random() % 8) - (random() % 2 == 0 ? 0 : 256);
    ASSERT_EQ(find_byte(bytes.data() + span.from, value, span.count),
              std::memchr(bytes.data() + span.from, value, span.count))
        << value << " in " << span.count << " bytes";
  }
}

TEST(FreestandingMemory, TextLengthAsStrlen) {
  std::mt19937_64 random(264);
  for (int i = 0; i < 20000; ++i) {
    std::vector<char> text(kSize);
    for (auto& c : text) c = static_cast<char>(1 + random() % 255);
    text[random() % kSize] = '\0';
    if (random() % 2 == 0) text[random() % 8] = '\0';
    const std::size_t from = random() % 8;
    text.back() = '\0';
    ASSERT_EQ(text_length(text.data() + from), std::strlen(text.data() + from));
  }
}

}  // namespace
}  // namespace gpa::freestanding
