// A write to a descriptor that takes nothing, such as a named pipe whose
// reader stops reading: for a data file, write_fd answers at once with what
// was taken and that the descriptor is busy (the wait rule above bounds it;
// the end-to-end test of the stalled GPTS waits it out); for the console it
// waits until the reader goes on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

#include "platform/posix/streams.h"
#include "support/stream_checks.h"

namespace gpa::testing {
namespace {

using std::chrono::milliseconds;

// A pipe set not to block at its writing end, as a data file's descriptor
// is, and filled until it takes nothing more.
struct FullPipe {
  FullPipe() {
    if (::pipe(ends) != 0) return;
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    const std::string piece(4096, '#');
    for (;;) {
      const ssize_t put = ::write(ends[1], piece.data(), piece.size());
      if (put <= 0) break;
      filled += static_cast<std::size_t>(put);
    }
  }
  ~FullPipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;

  // Reads `size` bytes from the reading end.
  void read(std::size_t size) {
    char buffer[4096];
    while (size > 0) {
      const ssize_t got = ::read(ends[0], buffer, std::min(size, sizeof buffer));
      if (got <= 0) return;
      size -= static_cast<std::size_t>(got);
    }
  }

  int ends[2] = {-1, -1};
  std::size_t filled = 0;
};

TEST(StalledWrite, AnswersBusyAtOnceWithWhatWasTaken) {
  const struct {
    const char* name;
    std::size_t room;   // what the reader read before the write
    std::size_t write;  // the bytes written
  } kCases[] = {
      {"a record, no room", 0, 3},
      {"a buffer of 512 bytes, no room", 0, 512},
      {"room for part of it", 4096, 3 * 4096},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FullPipe pipe;
    ASSERT_GT(pipe.filled, 0u);
    pipe.read(c.room);
    const std::string text = numbered_text(c.write);
    bool busy = false;
    EXPECT_EQ(c.room, write_fd(pipe.ends[1], text, &busy));
    EXPECT_TRUE(busy);
  }
  // A write that the descriptor takes whole is not busy.
  FullPipe pipe;
  pipe.read(pipe.filled);
  bool busy = true;
  EXPECT_EQ(3u, write_fd(pipe.ends[1], "3 \n", &busy));
  EXPECT_FALSE(busy);
}

TEST(StalledWrite, TheConsoleWaitsForAReaderThatGoesOn) {
  FullPipe pipe;
  ASSERT_GT(pipe.filled, 0u);
  const std::string text = numbered_text(3 * 4096);
  std::thread reader([&] {
    std::this_thread::sleep_for(milliseconds(300));
    pipe.read(pipe.filled + text.size());
  });
  EXPECT_EQ(text.size(), write_fd(pipe.ends[1], text));
  reader.join();
}

}  // namespace
}  // namespace gpa::testing
