// The console output: text held back until a flush, then delivered in one
// write. Delivery to a sink that the system lets take only part of a write
// is in platform/partial_writes_posix_test.cc, on a real pipe.
#include "console/console_output.h"

#include <gtest/gtest.h>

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

TEST(ConsoleOutput, HoldsTextUntilItIsFlushed) {
  StringByteSink sink;
  ConsoleOutput output(sink);
  output.write("\nGrade Point Average Calculator\n");
  output.write("\nInput option ");
  EXPECT_EQ(0, sink.writes());
  output.flush();
  EXPECT_EQ("\nGrade Point Average Calculator\n\nInput option ", sink.text());
  EXPECT_EQ(1, sink.writes());
  // What was delivered is not sent again, and an empty flush makes no write.
  output.flush();
  output.write("");
  output.flush();
  EXPECT_EQ(1, sink.writes());
  output.write("\nInvalid option\n");
  output.flush();
  EXPECT_EQ("\nGrade Point Average Calculator\n\nInput option \nInvalid option\n", sink.text());
}

TEST(ConsoleOutput, FlushNeverCallsTheSinkWhenNothingIsHeld) {
  StringByteSink sink;
  ConsoleOutput output(sink);
  output.flush();
  output.flush();
  EXPECT_EQ(0, sink.writes());
}

// A console that takes nothing, as a closed pipe does: its text is offered
// once and dropped, never offered again, and what comes after it reaches the
// console as soon as it takes text again.
TEST(ConsoleOutput, TextTheSinkRefusesIsDroppedAndTheProgramGoesOn) {
  class RefusingSink final : public ByteSink {
   public:
    std::size_t write(std::string_view bytes) override {
      offered.emplace_back(bytes);
      if (refusing) return 0;
      taken.append(bytes);
      return bytes.size();
    }
    bool refusing = true;
    std::vector<std::string> offered;
    std::string taken;
  } sink;
  ConsoleOutput output(sink);
  output.write("\nInput grade ");
  output.flush();
  EXPECT_EQ(std::vector<std::string>{"\nInput grade "}, sink.offered);
  output.flush();
  EXPECT_EQ(1u, sink.offered.size()) << "the dropped text was offered again";
  sink.refusing = false;
  output.write("\nInvalid grade\n");
  output.flush();
  EXPECT_EQ("\nInvalid grade\n", sink.taken);
}

TEST(ConsoleOutput, ALargeAmountIsSentWithoutWaitingForAFlush) {
  StringByteSink sink;
  ConsoleOutput output(sink);
  const std::string text = numbered_text(ConsoleOutput::kFlushAt + 10);
  output.write(text);
  EXPECT_EQ(text, sink.text());
  output.write("tail");
  output.flush();
  EXPECT_EQ(text + "tail", sink.text());
}

// The buffer's edge: text is delivered once exactly kFlushAt bytes wait, in
// one write of the sink, and one byte fewer is held until a flush.
TEST(ConsoleOutput, DeliversTheBufferWhenExactlyItsSizeWaits) {
  constexpr std::size_t kSize = ConsoleOutput::kFlushAt;
  static const struct {
    const char* name;
    std::size_t held;       // written first, by itself below the edge
    std::size_t written;    // then written in one piece
    std::size_t delivered;  // bytes the sink has before any flush
    int writes;             // calls on the sink before any flush
  } kCases[] = {
      {"one byte short in one write", 0, kSize - 1, 0, 0},
      {"the size in one write", 0, kSize, kSize, 1},
      {"one byte short behind held text", 100, kSize - 101, 0, 0},
      {"the size behind held text", 100, kSize - 100, kSize, 1},
      {"one byte past behind held text", 100, kSize - 99, kSize, 1},
      {"the last byte of the size", kSize - 1, 1, kSize, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    StringByteSink sink;
    ConsoleOutput output(sink);
    const std::string text = numbered_text(c.held + c.written);
    output.write(std::string_view(text).substr(0, c.held));
    EXPECT_EQ(0, sink.writes());
    output.write(std::string_view(text).substr(c.held));
    EXPECT_EQ(c.writes, sink.writes());
    EXPECT_EQ(text.substr(0, c.delivered), sink.text());
    output.flush();
    EXPECT_EQ(text, sink.text());
    EXPECT_EQ(c.writes + (c.delivered < text.size() ? 1 : 0), sink.writes())
        << "a flush wrote although nothing was held, or wrote twice";
  }
}

}  // namespace
}  // namespace gpa
