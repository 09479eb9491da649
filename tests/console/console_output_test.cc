// The console output: text held back until a flush, and every byte of it
// delivered, also to a sink or a descriptor that takes only part of a write.
#include "console/console_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/posix_streams.h"
#include "support/string_io.h"

namespace gpa {
namespace {

using testing::StringByteSink;

// Text of `size` bytes that shows where a lost or repeated piece would be.
std::string numbered_text(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + '\n';
  text.resize(size);
  return text;
}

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

TEST(ConsoleOutput, ASinkThatTakesPartOfEachWriteGetsEveryByte) {
  static const struct {
    std::size_t limit;  // bytes the sink takes a call
    std::size_t size;   // bytes written
  } kCases[] = {{1, 1}, {1, 40}, {3, 47}, {7, 7}, {1000, 999}, {4096, 100000}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.limit) + " bytes a call, " + std::to_string(c.size) + " written");
    StringByteSink sink(c.limit);
    ConsoleOutput output(sink);
    const std::string text = numbered_text(c.size);
    output.write(text);
    output.flush();
    EXPECT_EQ(text, sink.text());
    output.flush();
    EXPECT_EQ(text, sink.text());
  }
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

// Collects everything that arrives at the read end of a pipe until it closes.
std::string drain(int fd) {
  std::string got;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return got;
    got.append(buffer, static_cast<std::size_t>(n));
  }
}

TEST(FdByteSink, APipeThatTakesPartOfEachWriteGetsEveryByte) {
  // A pipe holds far less than is written; set not to block, it takes part of
  // a write and then none until the other side has read. Nothing may be lost.
  for (const bool blocking : {true, false}) {
    SCOPED_TRACE(blocking ? "blocking" : "not blocking");
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    if (!blocking) {
      ASSERT_EQ(0, ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK));
    }
    std::string received;
    std::thread reader([&] { received = drain(fds[0]); });
    const std::string text = numbered_text(3 * ConsoleOutput::kFlushAt + 12345);
    {
      FdByteSink standard_output(fds[1]);
      EXPECT_EQ(text.size(), standard_output.write(text));
      ConsoleOutput output(standard_output);
      output.write(text.substr(0, 2 * ConsoleOutput::kFlushAt));  // sent at once
      output.write(text.substr(2 * ConsoleOutput::kFlushAt));
      output.flush();
    }
    ::close(fds[1]);
    reader.join();
    ::close(fds[0]);
    EXPECT_EQ(2 * text.size(), received.size());
    EXPECT_TRUE(text + text == received);
  }
}

}  // namespace
}  // namespace gpa
