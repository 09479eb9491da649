// The data files on a POSIX system: one open() a mode, file descriptors as
// handles.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/file_system.h"
#include "platform/posix_streams.h"

namespace gpa {
namespace {

// One open does what the mode asks: O_CREAT makes a missing file and leaves
// an existing one alone, also when the open of the existing one is refused;
// replace has no O_TRUNC, since its file is cut only under its lock.
// O_NONBLOCK keeps the open of a named pipe from waiting for its other end
// (for reading, the pipe is refused right after; for writing, the open fails
// when nobody reads it). It stays set on the descriptor: an ordinary file
// ignores it, and a write to a pipe or device that is full waits in write_fd
// (poll, for a bounded time) instead of in the system.
int open_flags(data_file_mode mode) {
  switch (mode) {
    case data_file_mode::append:
      return O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK;
    case data_file_mode::replace:
      return O_WRONLY | O_CREAT | O_NONBLOCK;
    case data_file_mode::read_or_create:
      return O_RDONLY | O_CREAT | O_NONBLOCK;
    case data_file_mode::read_existing:
      return O_RDONLY | O_NONBLOCK;
  }
  return O_RDONLY;
}

int descriptor(FileHandle file) { return static_cast<int>(file); }

// The first and the longest pause between two tries at a lock that another
// program holds: short, since a program holds the lock only for the few
// calls of one addition. The wait is counted in nanoseconds in 64 bits: a
// long has 32 on some processors, and 10 seconds do not fit in 32.
constexpr long kFirstPauseNs = 50'000;
constexpr long kLongestPauseNs = 2'000'000;

std::int64_t now_ns() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Whether the open file has lost every name. On Linux statx asks for the
// count of names alone, which costs less than a whole fstat inside an
// addition on some file systems; fstat where statx fails for any reason (a
// system without it, or a filter that refuses it).
bool has_no_name(int fd) {
#ifdef STATX_NLINK
  struct statx names;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_NLINK, &names) == 0 &&
      (names.stx_mask & STATX_NLINK) != 0) {
    return names.stx_nlink == 0;
  }
#endif
  struct stat status;
  return ::fstat(fd, &status) == 0 && status.st_nlink == 0;
}

// Tries to take the lock without waiting: 0, or the error.
int try_lock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno; }

class PosixFileSystem final : public FileSystem {
 public:
  FileHandle open(const char* name, data_file_mode mode) override {
    int fd;
    do {
      fd = ::open(name, open_flags(mode) | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return kNoFile;
    // A directory, a named pipe or a device opens for reading here: none of
    // them is a data file. For writing, the open itself refuses a directory
    // and, without waiting, a named pipe that nobody reads; a device or a
    // pipe that has a reader is taken. So a data file costs one open, its
    // writes and one close, and the HOURS of an addition one flock and one
    // statx (or fstat) more.
    if (reads(mode)) {
      struct stat status;
      if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return kNoFile;
      }
    }
    return fd;
  }

  std::size_t read(FileHandle file, char* buffer, std::size_t size) override {
    return read_fd(descriptor(file), buffer, size);
  }

  // A named pipe that nobody reads, or a device that takes nothing, is
  // waited for as long as a lock: the addition is taken back then, and the
  // lock released for the programs that wait for it.
  std::size_t write(FileHandle file, std::string_view bytes) override {
    return write_fd(descriptor(file), bytes, static_cast<int>(kLockWaitNs / 1'000'000));
  }

  std::optional<std::uint64_t> position(FileHandle file) override {
    const off_t at = ::lseek(descriptor(file), 0, SEEK_CUR);
    if (at < 0) return std::nullopt;
    return static_cast<std::uint64_t>(at);
  }

  bool cut(FileHandle file, std::uint64_t length) override {
    int result;
    do {
      result = ::ftruncate(descriptor(file), static_cast<off_t>(length));
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

  // Not retried on EINTR: the descriptor is released either way.
  bool close(FileHandle file) override { return ::close(descriptor(file)) == 0; }

  std::optional<std::uint64_t> length(FileHandle file) override {
    struct stat status;
    if (::fstat(descriptor(file), &status) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
  }

  // The lock belongs to the open file, so it goes with the last descriptor
  // of it, and it outlives a deletion of the name: a file that was deleted
  // while this program waited for its lock (or before) is told by its count
  // of names, 0.
  Lock lock(FileHandle file) override {
    const int fd = descriptor(file);
    int error = try_lock(fd);
    if (error == EWOULDBLOCK || error == EINTR) {
      const std::int64_t start = now_ns();
      long pause = kFirstPauseNs;
      do {
        const timespec wait{0, pause};
        ::nanosleep(&wait, nullptr);
        if (pause < kLongestPauseNs) pause *= 2;
        error = try_lock(fd);
      } while ((error == EWOULDBLOCK || error == EINTR) && now_ns() - start < lock_wait_ns());
      if (error == EWOULDBLOCK || error == EINTR) return Lock::busy;
    }
    if (error != 0) return Lock::unsupported;
    return has_no_name(fd) ? Lock::deleted : Lock::held;
  }

  bool remove(const char* name) override { return ::unlink(name) == 0; }
};

}  // namespace

FileSystem& native_file_system() {
  static PosixFileSystem files;
  return files;
}

}  // namespace gpa
