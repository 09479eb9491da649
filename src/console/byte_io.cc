/*
 * Repeats POSIX read and write calls that a signal interrupted and carries on after partial
 * writes, reporting only byte counts.
 */
#include "console/byte_io.h"

#include <cerrno>

#include <unistd.h>

namespace gpa {

std::size_t FdByteSource::read(char* buffer, std::size_t size) {
  // A request for 0 bytes returns before the system call, whose 0 would otherwise be taken for the
  // end.
  if (ended_ || size == 0) return 0;
  ssize_t got;
  do {
    got = ::read(fd_, buffer, size);
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    ended_ = true;
    return 0;
  }
  const auto count = static_cast<std::size_t>(got);
  if (short_read_ends_ && count < size) ended_ = true;
  return count;
}

std::size_t FdByteSink::write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  return done;
}

}  // namespace gpa
