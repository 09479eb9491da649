// A write that a signal interrupts is finished, by the console's sink on a
// pipe and by a data file's stream on a named pipe (the file system answers
// busy at once there, and the stream's wait tries again): a signal handler
// installed without SA_RESTART makes a blocked write return early (with part
// of the bytes, or with EINTR when it had written none), and the rest must
// follow.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <string>
#include <thread>

#include "platform/posix/streams.h"
#include "records/data_file.h"
#include "support/stream_checks.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

std::atomic<int> signals_caught{0};

extern "C" void count_signal(int) { signals_caught.fetch_add(1); }

// SIGUSR1 counted by a handler that lets interrupted calls fail with EINTR,
// for as long as the object lives.
class InterruptingSignal {
 public:
  InterruptingSignal() {
    struct sigaction action = {};
    action.sa_handler = count_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART
    sigaction(SIGUSR1, &action, &previous_);
  }
  ~InterruptingSignal() { sigaction(SIGUSR1, &previous_, nullptr); }
  InterruptingSignal(const InterruptingSignal&) = delete;
  InterruptingSignal& operator=(const InterruptingSignal&) = delete;

 private:
  struct sigaction previous_ = {};
};

// Fills the pipe behind `fd` until it takes nothing more: what was written.
std::string fill(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  std::string filled;
  const std::string piece(4096, '#');
  for (;;) {
    const ssize_t put = ::write(fd, piece.data(), piece.size());
    if (put <= 0) break;
    filled.append(piece, 0, static_cast<std::size_t>(put));
  }
  ::fcntl(fd, F_SETFL, flags);
  return filled;
}

// A reader that is slow on purpose: it signals `writer` a while before it
// reads anything, so that the write is blocked on a full pipe when the
// signals come, and again after each small read. Reads `fd` to its end.
std::string read_slowly(int fd, pthread_t writer) {
  using std::chrono::milliseconds;
  for (int i = 0; i < 20; ++i) {
    ::pthread_kill(writer, SIGUSR1);
    std::this_thread::sleep_for(milliseconds(2));
  }
  std::string got;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        std::this_thread::sleep_for(milliseconds(1));
        continue;
      }
      break;
    }
    got.append(buffer, static_cast<std::size_t>(n));
    ::pthread_kill(writer, SIGUSR1);
    std::this_thread::sleep_for(milliseconds(1));
  }
  return got;
}

constexpr std::size_t kText = 256 * 1024;

using InterruptedWrite = InTempDir;

TEST_F(InterruptedWrite, TheConsoleSinkFinishesIt) {
  InterruptingSignal signal;
  int ends[2];
  ASSERT_EQ(0, ::pipe(ends));
  const std::string filled = fill(ends[1]);
  const std::string text = numbered_text(kText);
  signals_caught = 0;
  std::string got;
  std::thread reader([&, writer = ::pthread_self()] { got = read_slowly(ends[0], writer); });
  FdByteSink sink(ends[1]);
  const std::size_t put = sink.write(text);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  EXPECT_GT(signals_caught.load(), 0);
  EXPECT_EQ(text.size(), put);
  EXPECT_TRUE(got == filled + text) << "the pipe received " << got.size() << " bytes";
}

// The data files' descriptors stay set not to block, so there the stream
// waits for room and the signals interrupt that wait.
TEST_F(InterruptedWrite, ADataFileStreamFinishesIt) {
  InterruptingSignal signal;
  ASSERT_EQ(0, ::mkfifo("GPTS", 0666));
  const int reading = ::open("GPTS", O_RDONLY | O_NONBLOCK);
  ASSERT_LE(0, reading);
  std::string filled;
  bool whole = false;
  const std::string text = numbered_text(kText);
  std::string got;
  {
    DataFileStream file("GPTS", data_file_mode::append);
    ASSERT_FALSE(file.failed());
    // Filled through a descriptor of its own: the stream's file is the pipe.
    const int writing = ::open("GPTS", O_WRONLY | O_NONBLOCK);
    ASSERT_LE(0, writing);
    filled = fill(writing);
    ::close(writing);
    signals_caught = 0;
    std::thread reader([&, writer = ::pthread_self()] { got = read_slowly(reading, writer); });
    for (std::size_t at = 0; at < text.size(); at += DataFileStream::kBufferSize) {
      file.write(std::string_view(text).substr(at, DataFileStream::kBufferSize));
    }
    whole = file.flush();
    close_data_file(file);
    reader.join();
  }
  ::close(reading);
  EXPECT_GT(signals_caught.load(), 0);
  EXPECT_TRUE(whole);
  EXPECT_TRUE(got == filled + text) << "the pipe received " << got.size() << " bytes";
}

}  // namespace
}  // namespace gpa::testing
