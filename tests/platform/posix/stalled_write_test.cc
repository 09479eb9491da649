// A write to a descriptor that takes nothing, such as a named pipe whose
// reader stops reading: with a bound, write_fd gives up after it and tells
// what was taken; a reader that goes on reading within the bound gets all.
// The data files' writes have the lock's bound (the end-to-end test of the
// stalled GPTS waits it out); the console's have none.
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

using Clock = std::chrono::steady_clock;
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

TEST(StalledWrite, GivesUpAfterItsBoundWithWhatWasTaken) {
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
    const Clock::time_point start = Clock::now();
    const std::size_t put = write_fd(pipe.ends[1], text, 200);
    const auto waited = Clock::now() - start;
    EXPECT_EQ(c.room, put);
    EXPECT_GE(waited, milliseconds(200));
    EXPECT_LT(waited, milliseconds(5000));
  }
}

TEST(StalledWrite, AReaderThatGoesOnWithinTheBoundGetsEverything) {
  for (const int bound : {5000, -1}) {
    SCOPED_TRACE(bound < 0 ? "no bound, as the console" : "a bound of 5 s");
    FullPipe pipe;
    ASSERT_GT(pipe.filled, 0u);
    const std::string text = numbered_text(3 * 4096);
    std::thread reader([&] {
      std::this_thread::sleep_for(milliseconds(300));
      pipe.read(pipe.filled + text.size());
    });
    EXPECT_EQ(text.size(), write_fd(pipe.ends[1], text, bound));
    reader.join();
  }
}

}  // namespace
}  // namespace gpa::testing
