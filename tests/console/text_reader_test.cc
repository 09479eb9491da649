// The text convention (support/text_convention.h) wherever the buffer edges
// fall: every buffer size from one byte, every size of the source's reads.
#include "console/text_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/string_io.h"
#include "support/text_convention.h"

namespace gpa {
namespace {

using testing::StringByteSource;

std::string printed(const std::string& text) { return ::testing::PrintToString(text); }

// Decodes everything with peek() and consume().
std::string by_character(TextReader& reader) {
  std::string text;
  for (int c = reader.peek(); c != kEndOfInput; c = reader.peek()) {
    EXPECT_EQ(c, reader.peek()) << "a second look changed the character";
    text += static_cast<char>(c);
    reader.consume();
  }
  return text;
}

// Decodes everything with next_run().
std::string by_run(TextReader& reader) {
  std::string text;
  for (std::string_view run = reader.next_run(); !run.empty(); run = reader.next_run()) {
    text.append(run);
  }
  return text;
}

// Decodes with a run, then one character, then a run, and so on.
std::string by_turns(TextReader& reader) {
  std::string text;
  for (;;) {
    const std::string_view run = reader.next_run();
    text.append(run);
    const int c = reader.peek();
    if (c == kEndOfInput) return text;
    text += static_cast<char>(c);
    reader.consume();
  }
}

TEST(TextReader, DecodesTheSameWhereverTheEdgesFall) {
  const std::size_t kCapacities[] = {1, 2, 3, 5, 64};
  const std::size_t kChunks[] = {1, 2, 3, std::string::npos};
  using Decode = std::string (*)(TextReader&);
  const std::pair<const char*, Decode> kDecoders[] = {
      {"peek and consume", by_character}, {"next_run", by_run}, {"by turns", by_turns}};
  for (const auto& c : testing::text_convention_rows()) {
    for (const std::size_t capacity : kCapacities) {
      for (const std::size_t chunk : kChunks) {
        for (const auto& [name, decode] : kDecoders) {
          SCOPED_TRACE(printed(c.bytes) + ", buffer " + std::to_string(capacity) + ", chunk " +
                       std::to_string(chunk) + ", " + name);
          StringByteSource source(c.bytes, chunk);
          std::vector<char> buffer(capacity);
          TextReader reader(source, buffer.data(), buffer.size());
          EXPECT_EQ(c.text, decode(reader));
          EXPECT_EQ(kEndOfInput, reader.peek());
          EXPECT_TRUE(reader.next_run().empty());
        }
      }
    }
  }
}

TEST(TextReader, ByteZeroIsAnOrdinaryCharacter) {
  const std::string bytes("a\0b\r\n", 5);
  StringByteSource source(bytes);
  char buffer[8];
  TextReader reader(source, buffer, sizeof buffer);
  EXPECT_EQ(std::string("a\0b\n", 4), by_character(reader));
}

// Delivers its pieces one a read, cut to the size asked for; an empty piece
// is a read that returns 0, as a terminal does for an end of input typed
// before more lines.
class PiecesSource final : public ByteSource {
 public:
  explicit PiecesSource(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {}
  std::size_t read(char* buffer, std::size_t size) override {
    ++reads_;
    if (next_ == pieces_.size()) return 0;
    std::string& piece = pieces_[next_];
    const std::size_t n = std::min(size, piece.size());
    std::memcpy(buffer, piece.data(), n);
    piece.erase(0, n);
    if (piece.empty()) ++next_;
    return n;
  }
  int reads() const { return reads_; }

 private:
  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
  int reads_ = 0;
};

TEST(TextReader, OnceTheTextHasEndedTheSourceIsNotAskedAgain) {
  static const struct {
    std::vector<std::string> pieces;
    const char* text;
    int reads;  // how many reads reach the source, however often the end is met
  } kCases[] = {
      {{"85\n", "", "3\n"}, "85\n", 2}, {{"", "85\n"}, "", 1},
      {{"ab\032", "cd\n"}, "ab", 1},    {{"ab", "\032\n", "cd\n"}, "ab", 2},
      {{"a\r", "", "\nb"}, "a\r", 2},   {{"a\r", "\032", "\nb"}, "a\r", 2},
  };
  for (const auto& c : kCases) {
    for (const bool runs : {false, true}) {
      SCOPED_TRACE(printed(c.text) + (runs ? " by runs" : " by characters"));
      PiecesSource source(c.pieces);
      char buffer[16];
      TextReader reader(source, buffer, sizeof buffer);
      EXPECT_EQ(c.text, runs ? by_run(reader) : by_character(reader));
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kEndOfInput, reader.peek());
        EXPECT_TRUE(reader.next_run().empty());
      }
      EXPECT_EQ(c.reads, source.reads());
    }
  }
}

TEST(TextReader, LookingAtACarriageReturnAtABufferEdgeReadsAheadOnce) {
  // Whether a CR that ends one source read is a line feed's pair depends on
  // the next read; looking again must not ask for a third.
  PiecesSource source({"a\r", "b\n"});
  char buffer[16];
  TextReader reader(source, buffer, sizeof buffer);
  EXPECT_EQ('a', reader.peek());
  reader.consume();
  EXPECT_EQ('\r', reader.peek());
  EXPECT_EQ('\r', reader.peek());
  EXPECT_EQ(2, source.reads());
  reader.consume();
  EXPECT_EQ('b', reader.peek());
  EXPECT_EQ(2, source.reads());
}

}  // namespace
}  // namespace gpa
