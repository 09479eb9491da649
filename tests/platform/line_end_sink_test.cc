// The Windows console's line ends: each line feed written becomes CR LF, and
// nothing else changes, whatever the sink takes of each write.
#include "platform/line_end_sink.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "console/console_output.h"
#include "support/string_io.h"

namespace gpa {
namespace {

using testing::StringByteSink;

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

// A sink that takes a few bytes a call, so that a write ends between the CR
// and the LF of a line feed: the console output offers the rest again, and
// every byte arrives once.
TEST(LineEndSink, ASinkThatTakesPartOfEachWriteGetsEveryByteOnce) {
  std::string text, shown;
  for (int i = 0; i < 200; ++i) {
    text += std::to_string(i) + (i % 3 == 0 ? "\n\n" : i % 3 == 1 ? "\r\n" : " ");
  }
  for (char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  for (const std::size_t limit : {1u, 2u, 3u, 5u, 64u}) {
    SCOPED_TRACE(limit);
    StringByteSink sink(limit);
    LineEndSink line_ends(sink);
    ConsoleOutput output(line_ends);
    output.write(text);
    output.flush();
    EXPECT_EQ(shown, sink.text());
  }
}

TEST(LineEndSink, ASinkThatTakesNothingGetsNothingCounted) {
  StringByteSink sink(0);
  LineEndSink line_ends(sink);
  EXPECT_EQ(0u, line_ends.write("\nabc"));
  EXPECT_EQ("", sink.text());
}

}  // namespace
}  // namespace gpa
