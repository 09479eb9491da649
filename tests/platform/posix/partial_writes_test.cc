// Partial writes as the system makes them: a pipe or a socket that holds
// little and whose reader takes a few bytes at a time takes only part of most
// writes, or none until the reader has been. The descriptor sink finishes every write itself,
// so the console, and the line-end translation on top of it, deliver each
// byte exactly once without going on after a partial write of their own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include "console/console_output.h"
#include "console/keyboard_input.h"
#include "platform/line_end_sink.h"
#include "platform/posix/streams.h"
#include "support/stream_checks.h"
#include "support/string_io.h"

namespace gpa {
namespace {

using testing::numbered_text;
using testing::StringByteSource;

// What the slow reader reads from. A pipe takes a write of up to 4 KiB
// (PIPE_BUF) whole or not at all, and part of a longer one; a stream socket
// takes part of a write of any size.
enum class Channel { pipe, socket };

// A pipe as small as the system makes one (or a socket pair with a small
// send buffer), its write end set not to block when asked, and a reader on
// the other end that takes `bite` bytes a read until the write end closes.
class SlowPipe {
 public:
  SlowPipe(bool blocking, std::size_t bite, Channel channel = Channel::pipe) {
    if (channel == Channel::pipe) {
      EXPECT_EQ(0, ::pipe(fds_));
#ifdef F_SETPIPE_SZ
      ::fcntl(fds_[1], F_SETPIPE_SZ, 4096);  // the smallest the system allows: a page
#endif
    } else {
      EXPECT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_));
      const int size = 1024;  // the system rounds it up to its smallest
      ::setsockopt(fds_[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }
    if (!blocking) {
      EXPECT_EQ(0, ::fcntl(fds_[1], F_SETFL, ::fcntl(fds_[1], F_GETFL) | O_NONBLOCK));
    }
    reader_ = std::thread([this, bite] {
      std::string buffer(bite, '\0');
      for (;;) {
        const ssize_t n = ::read(fds_[0], buffer.data(), bite);
        if (n <= 0) return;
        received_.append(buffer.data(), static_cast<std::size_t>(n));
      }
    });
  }
  ~SlowPipe() { received(); }
  SlowPipe(const SlowPipe&) = delete;
  SlowPipe& operator=(const SlowPipe&) = delete;

  int write_end() const { return fds_[1]; }
  // Closes the write end and gives everything the reader got.
  const std::string& received() {
    if (fds_[1] >= 0) {
      ::close(fds_[1]);
      fds_[1] = -1;
      reader_.join();
      ::close(fds_[0]);
    }
    return received_;
  }

 private:
  int fds_[2] = {-1, -1};
  std::thread reader_;
  std::string received_;
};

TEST(PartialWrites, TheConsoleDeliversEveryByteOnceToAPipeThatTakesPartOfEachWrite) {
  // Sizes below, at and above the pipe's page, and a write too long for the
  // console to hold, which goes to the sink at once.
  static const std::size_t kSizes[] = {
      1, 40, 4095, 4096, 4097, 100000, ConsoleOutput::kFlushAt + 10};
  for (const bool blocking : {true, false}) {
    for (const std::size_t size : kSizes) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " + (blocking ? "blocking" : "not blocking"));
      SlowPipe pipe(blocking, 7);
      FdByteSink standard_output(pipe.write_end());
      const std::string text = numbered_text(size);
      {
        const auto output = std::make_unique<ConsoleOutput>(standard_output);
        output->write(text);
        output->flush();
        output->flush();  // nothing is sent twice
      }
      const std::string& received = pipe.received();
      EXPECT_EQ(text.size(), received.size());
      EXPECT_TRUE(text == received);
    }
  }
}

TEST(PartialWrites, EachLineFeedReachesAPipeThatTakesPartOfEachWriteAsOneCrLf) {
  // Line feeds across several chunks of the translation, CRs of the
  // program's own beside them, and a socket that takes part of each chunk:
  // every byte arrives once, each line feed with one CR before it. (A pipe
  // would take each chunk of at most 4 KiB whole or not at all.)
  std::string text, shown;
  for (int i = 0; text.size() < 3 * LineEndSink::kChunkSize + 100; ++i) {
    text += std::to_string(i) + (i % 3 == 0 ? "\n\n" : i % 3 == 1 ? "\r\n" : " ");
  }
  for (const char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  for (const bool blocking : {true, false}) {
    for (const std::size_t bite : {1u, 3u, 64u}) {
      SCOPED_TRACE(std::to_string(bite) + " bytes a read, " +
                   (blocking ? "blocking" : "not blocking"));
      SlowPipe pipe(blocking, bite, Channel::socket);
      FdByteSink handle(pipe.write_end());
      LineEndSink line_ends(handle);
      {
        const auto output = std::make_unique<ConsoleOutput>(line_ends);
        output->write(text);
        output->flush();
      }
      EXPECT_EQ(shown, pipe.received());
    }
  }
}

TEST(PartialWrites, APromptReachesAPipeThatTakesPartOfEachWriteBeforeTheRead) {
  // The flush at the start of a keyboard read hands the prompt over whole,
  // whatever the pipe takes of each write.
  const std::string prompt =
      "\nGrade Point Average Calculator\n" + numbered_text(9000) + "\nInput option ";
  for (const bool blocking : {true, false}) {
    SCOPED_TRACE(blocking ? "blocking" : "not blocking");
    SlowPipe pipe(blocking, 3);
    FdByteSink standard_output(pipe.write_end());
    const auto output = std::make_unique<ConsoleOutput>(standard_output);
    StringByteSource typed("g\n");
    KeyboardInput in(typed, *output);
    output->write(prompt);
    char option = 0;
    EXPECT_TRUE(read_option(in, option));
    EXPECT_EQ('G', option);
    EXPECT_EQ(prompt, pipe.received());
  }
}

}  // namespace
}  // namespace gpa
