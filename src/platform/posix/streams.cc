#include "platform/posix/streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace gpa {
namespace {

std::int64_t now_ms() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Waits until `fd` is ready for `events`, for a descriptor that the system
// has been told not to block on: "try again" is not the end of the data.
// False when the wait itself fails, or when `until_ms` (on now_ms's clock;
// negative: no end) has come first.
bool wait_for(int fd, short events, std::int64_t until_ms = -1) {
  pollfd entry{fd, events, 0};
  for (;;) {
    int timeout = -1;
    if (until_ms >= 0) {
      const std::int64_t left = until_ms - now_ms();
      if (left <= 0) return false;
      timeout = static_cast<int>(left);
    }
    const int ready = ::poll(&entry, 1, timeout);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool try_again(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

std::size_t read_fd(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (!try_again(errno) || !wait_for(fd, POLLIN)) return 0;
  }
}

// The clock is read only once the descriptor has said "try again": an
// ordinary file never does.
std::size_t write_fd(int fd, std::string_view bytes, int wait_ms) {
  std::size_t done = 0;
  std::int64_t until_ms = -1;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && try_again(errno)) {
      if (wait_ms >= 0 && until_ms < 0) until_ms = now_ms() + wait_ms;
      if (wait_for(fd, POLLOUT, until_ms)) continue;
    }
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  return done;
}

std::size_t FdByteSource::read(char* buffer, std::size_t size) {
  return read_fd(fd_, buffer, size);
}

std::size_t FdByteSink::write(std::string_view bytes) { return write_fd(fd_, bytes); }

}  // namespace gpa
