// The console's byte streams over POSIX descriptors: every byte delivered to
// a pipe that takes part of each write, and a standard input set not to block
// waited out rather than taken as the end.
#include "platform/posix/streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "console/console_output.h"
#include "console/input_stream.h"
#include "console/keyboard_input.h"
#include "support/stream_checks.h"
#include "support/string_io.h"

namespace gpa {
namespace {

using testing::flags;
using testing::numbered_text;
using testing::StringByteSink;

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

// A pipe whose two ends close with the test.
struct Pipe {
  Pipe() { EXPECT_EQ(0, ::pipe(fds)); }
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() {
    if (fds[0] >= 0) ::close(fds[0]);
    fds[0] = -1;
  }
  void close_write() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

TEST(KeyboardInput, AStandardInputSetNotToBlockWaitsForTheTyping) {
  // Standard input may come set not to block; a read with nothing typed yet
  // must wait for the typing, not take it as the end of the input.
  Pipe pipe;
  ASSERT_EQ(0, ::fcntl(pipe.fds[0], F_SETFL, ::fcntl(pipe.fds[0], F_GETFL) | O_NONBLOCK));
  FdByteSource standard_input(pipe.fds[0]);
  StringByteSink sink;
  ConsoleOutput output(sink);
  KeyboardInput in(standard_input, output);
  std::thread typist([&pipe] {
    for (const char* piece : {"8", "5", " 3\n"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_GT(::write(pipe.fds[1], piece, std::char_traits<char>::length(piece)), 0);
    }
    pipe.close_write();
  });
  std::uint16_t grade = 0;
  std::uint16_t hours = 0;
  EXPECT_TRUE(read_whole_number(in, grade));
  EXPECT_TRUE(read_whole_number(in, hours));
  typist.join();
  EXPECT_EQ(85, grade);
  EXPECT_EQ(3, hours);
  EXPECT_EQ("good", flags(in));
  char c = 0;
  EXPECT_TRUE(read_character(in, c));
  EXPECT_FALSE(read_character(in, c));
  EXPECT_EQ("end failed", flags(in));
}

}  // namespace
}  // namespace gpa
