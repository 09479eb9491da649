#include "records/data_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gpa {
namespace {

// O_NONBLOCK only keeps the open of a named pipe from waiting for its other
// end (for reading, the pipe is refused right after; for writing, the open
// fails when nobody reads it); an ordinary file ignores it.
int open_flags(data_file_mode mode) {
  switch (mode) {
    case data_file_mode::append:
      return O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK;
    case data_file_mode::replace:
      return O_WRONLY | O_TRUNC | O_CREAT | O_NONBLOCK;
    case data_file_mode::read_or_create:
      return O_RDONLY | O_CREAT | O_NONBLOCK;
    case data_file_mode::read_existing:
      return O_RDONLY | O_NONBLOCK;
  }
  return O_RDONLY;
}

bool reads(data_file_mode mode) {
  return mode == data_file_mode::read_or_create || mode == data_file_mode::read_existing;
}

int open_retrying(const char* name, int flags) {
  int fd;
  do {
    fd = ::open(name, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

DataFileStream::DataFileStream()
    : source_(-1), reader_(source_, buffer_.data(), buffer_.size()) {
  set_failed();
}

DataFileStream::DataFileStream(int fd)
    : fd_(fd), source_(fd, /*short_read_ends=*/true), reader_(source_, buffer_.data(), buffer_.size()) {}

DataFileStream::~DataFileStream() { close(); }

std::string_view DataFileStream::read_run() {
  if (!good()) {
    set_failed();
    return {};
  }
  const std::string_view run = reader_.next_run();
  if (run.empty()) {
    set_at_end();
    set_failed();
  }
  return run;
}

void DataFileStream::write(std::string_view text) {
  if (fd_ < 0) return;
  while (!text.empty()) {
    const std::size_t room = std::min(buffer_.size() - held_, text.size());
    std::memcpy(buffer_.data() + held_, text.data(), room);
    held_ += room;
    text.remove_prefix(room);
    if (held_ == buffer_.size()) send_buffer();
  }
}

void DataFileStream::send_buffer() {
  if (held_ == 0) return;
  stored_ += FdByteSink(fd_).write({buffer_.data(), held_});
  held_ = 0;
}

void DataFileStream::close() {
  if (fd_ < 0) return;
  send_buffer();
  ::close(fd_);
  fd_ = -1;
}

DataFileStream open_data_file(const char* name, data_file_mode mode) {
  // One open does what the mode asks: O_CREAT makes a missing file and leaves
  // an existing one alone, also when the open of the existing one is refused.
  const int fd = open_retrying(name, open_flags(mode));
  if (fd < 0) return DataFileStream();
  // A directory, a named pipe or a device opens for reading here: none of
  // them is a data file. For writing, the open itself refuses a directory and,
  // without waiting, a named pipe that nobody reads; no check follows there,
  // so that adding a course costs one open, one write and one close a file.
  if (reads(mode)) {
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
      ::close(fd);
      return DataFileStream();
    }
  }
  return DataFileStream(fd);
}

void close_data_file(DataFileStream& file) { file.close(); }

void remove_file_tail(const char* name, std::size_t size) {
  if (size == 0) return;
  const int fd = open_retrying(name, O_WRONLY);
  if (fd < 0) return;
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    const auto length = static_cast<std::size_t>(status.st_size);
    (void)::ftruncate(fd, static_cast<off_t>(length - std::min(size, length)));
  }
  ::close(fd);
}

void delete_user_files() {
  ::unlink(kGradePointsFile);
  ::unlink(kHoursFile);
  ::unlink(kGpaFile);
}

}  // namespace gpa
