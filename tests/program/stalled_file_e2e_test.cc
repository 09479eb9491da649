// GPTS a named pipe whose reader stops reading: the addition's write gives up
// after the lock's wait (about 10 seconds), the addition ends with the grade
// points message and is taken back from HOURS, and the lock is released, so
// that another program's addition that waited for it then succeeds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/data_files.h"
#include "support/run_gpa.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Fills the pipe `name` through a writing end of its own, until it takes
// nothing more: how many bytes it holds.
std::size_t fill_pipe(const std::string& name) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd < 0) return 0;
  std::size_t filled = 0;
  const std::string piece(4096, '#');
  for (;;) {
    const ssize_t put = ::write(fd, piece.data(), piece.size());
    if (put <= 0) break;
    filled += static_cast<std::size_t>(put);
  }
  ::close(fd);
  return filled;
}

TEST(StalledFile, AnAdditionToAGptsThatIsNotReadEndsWithinTheLocksWait) {
  if (!kPosixProgram) GTEST_SKIP() << "a named pipe in a folder: " << kPosixOnly;
  TempDir dir;
  write_file(dir.file("HOURS"), "3 ");
  ASSERT_EQ(0, ::mkfifo(dir.file("GPTS").c_str(), 0666));
  // The reader that stops reading: the pipe open, never read until the
  // stalled program has ended.
  const int reader = ::open(dir.file("GPTS").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_LE(0, reader);
  const std::size_t filled = fill_pipe(dir.file("GPTS"));
  ASSERT_GT(filled, 0u);

  RunOptions options;
  options.timeout_seconds = 40;
  RunResult stalled, waiting;
  Clock::duration stalled_for{};
  std::thread first([&] {
    const Clock::time_point start = Clock::now();
    stalled = run_gpa(dir.path(), "a\n95\n4\ng\n", options);
    stalled_for = Clock::now() - start;
  });
  // Once its HOURS record is there it holds the lock and waits on GPTS. The
  // second program starts well within the first one's wait and waits for the
  // lock, which it gets when the first gives up.
  const Clock::time_point give_up_at = Clock::now() + seconds(10);
  while (read_file(dir.file("HOURS")) == std::optional<std::string>("3 ") &&
         Clock::now() < give_up_at) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_EQ("3 4 ", read_file(dir.file("HOURS")));
  std::this_thread::sleep_for(seconds(3));
  std::thread second([&] { waiting = run_gpa(dir.path(), "a\n85\n2\ng\n", options); });
  first.join();

  // The first: the grade points message, within the wait and well before the
  // run's timeout.
  SCOPED_TRACE("the first program");
  expect_clean_end(
      stalled, opening() + "\nInput grade Input hours \nUnable to create grade points data file\n");
  EXPECT_LT(stalled_for, seconds(20));
  EXPECT_GE(stalled_for, seconds(9));

  // Now the pipe is read: the second program's record reaches it after what
  // filled it.
  std::string got;
  const Clock::time_point read_until = Clock::now() + seconds(30);
  char buffer[4096];
  while (got.size() < filled + 2 && Clock::now() < read_until) {
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
    } else {
      std::this_thread::sleep_for(milliseconds(5));
    }
  }
  second.join();
  ::close(reader);
  SCOPED_TRACE("the second program");
  expect_clean_end(waiting, opening() + "\nInput grade Input hours " + std::string(kMenu));
  EXPECT_EQ(filled + 2, got.size());
  EXPECT_EQ("6 ", got.substr(filled));
  // The first program's record taken back, the second's after the old one.
  EXPECT_EQ("3 2 ", read_file(dir.file("HOURS")));
}

}  // namespace
}  // namespace gpa::testing
