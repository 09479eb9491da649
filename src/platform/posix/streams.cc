#include "platform/posix/streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace gpa {
namespace {

// Waits until `fd` is ready for `events`, for a descriptor that the system
// has been told not to block on: "try again" is not the end of the data.
// False when the wait itself fails.
bool wait_for(int fd, short events) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, -1);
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

std::size_t write_fd(int fd, std::string_view bytes, bool* busy) {
  if (busy != nullptr) *busy = false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && try_again(errno)) {
      if (busy != nullptr) {
        *busy = true;
        break;
      }
      if (wait_for(fd, POLLOUT)) continue;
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
