// The Windows console's line ends: each line feed written becomes CR LF, and
// nothing else changes, through a buffer of fixed size a chunk at a time.
// How a sink that the system lets take only part of a write fares is in
// partial_writes_posix_test.cc, on a real pipe.
#include "platform/line_end_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/stream_checks.h"
#include "support/string_io.h"

namespace gpa {
namespace {

using testing::numbered_text;
using testing::StringByteSink;

// Keeps each write apart; the write numbered `fails_at` (from 1) takes only
// its first `taken_of_failing` bytes, as a sink whose system call failed.
class RecordingSink final : public ByteSink {
 public:
  std::size_t write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    if (static_cast<int>(writes.size()) == fails_at)
      return std::min(bytes.size(), taken_of_failing);
    return bytes.size();
  }
  std::vector<std::string> writes;
  int fails_at = 0;
  std::size_t taken_of_failing = 0;
};

TEST(LineEndSink, EachLineFeedBecomesCrLfAndNothingElseChanges) {
  static const struct {
    std::string written, shown;
  } kCases[] = {
      {"", ""},
      {"Input option ", "Input option "},
      {"\n", "\r\n"},
      {"\nGPA is 3.00\n", "\r\nGPA is 3.00\r\n"},
      {"\n\n", "\r\n\r\n"},
      // A CR the program writes (a listing of a file that holds one) stays,
      // and the line feed after it still gets its own.
      {"\r\n", "\r\r\n"},
      {"1\r2", "1\r2"},
      {std::string("a\0\x1a\xff\n", 5), std::string("a\0\x1a\xff\r\n", 6)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.written));
    StringByteSink sink;
    LineEndSink line_ends(sink);
    EXPECT_EQ(c.written.size(), line_ends.write(c.written));
    EXPECT_EQ(c.shown, sink.text());
  }
}

// A text longer than one chunk of the translation, with a line feed at
// every place a chunk can end: each line feed becomes CR LF, the CR and the
// LF in the same write, and every byte arrives once.
TEST(LineEndSink, TextLongerThanAChunkIsTranslatedWhole) {
  constexpr std::size_t kChunk = LineEndSink::kChunkSize;
  static const struct {
    const char* name;
    std::string written;
  } kCases[] = {
      {"line feeds only", std::string(kChunk + 3, '\n')},
      {"a line feed at the last byte of a chunk", std::string(kChunk - 1, 'x') + "\n\n"},
      {"a line feed just past the first chunk", std::string(kChunk, 'x') + "\nx"},
      {"numbered lines", numbered_text(3 * kChunk + 17)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string shown;
    for (const char b : c.written) {
      if (b == '\n') shown += '\r';
      shown += b;
    }
    RecordingSink sink;
    LineEndSink line_ends(sink);
    EXPECT_EQ(c.written.size(), line_ends.write(c.written));
    std::string joined;
    for (const std::string& piece : sink.writes) {
      EXPECT_LE(piece.size(), kChunk);
      EXPECT_NE('\r', piece.back()) << "a CR LF split between two writes";
      joined += piece;
    }
    EXPECT_EQ(shown, joined);
  }
}

// A sink that fails (a pipe whose reader has gone) stops the translation:
// nothing after the chunk it did not take is offered, and the count covers
// only the chunks it took whole.
TEST(LineEndSink, StopsAtTheFirstChunkTheSinkDoesNotTakeWhole) {
  constexpr std::size_t kChunk = LineEndSink::kChunkSize;
  const std::string text(3 * kChunk, 'x');
  for (const std::size_t taken_of_second : {std::size_t{0}, std::size_t{1}, kChunk - 3}) {
    SCOPED_TRACE(taken_of_second);
    RecordingSink sink;
    sink.fails_at = 2;
    sink.taken_of_failing = taken_of_second;
    LineEndSink line_ends(sink);
    EXPECT_EQ(kChunk - 1, line_ends.write(text));  // a chunk keeps room for a CR LF
    EXPECT_EQ(2u, sink.writes.size());
  }
  RecordingSink sink;
  LineEndSink line_ends(sink);
  EXPECT_EQ(0u, line_ends.write(""));
  EXPECT_TRUE(sink.writes.empty()) << "an empty write reached the sink";
}

}  // namespace
}  // namespace gpa
