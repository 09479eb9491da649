// The data files on a POSIX system: one open() a mode, file descriptors as
// handles.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/posix/streams.h"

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
    case data_file_mode::to_delete:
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

// A deletion by remove() of a name of a file that keeps another name (a hard
// link elsewhere, or the target of a symbolic link that is deleted) marks the
// file first with the sticky bit, which a regular file otherwise ignores: the
// count of names of the open file then tells the deletion of its only name,
// the mark that of one of several, or of a link. Only a marked file costs the
// look at the name itself.
constexpr mode_t kNameDeleted = S_ISVTX;

#ifdef STATX_INO
bool same_file(const struct statx& a, const struct statx& b) {
  return a.stx_ino == b.stx_ino && a.stx_dev_major == b.stx_dev_major &&
         a.stx_dev_minor == b.stx_dev_minor;
}
#endif

// Whether `name` still gives the open file: it has a name, and when it is
// marked, `name` (followed through a symbolic link as an open follows it)
// gives the same device and file number. When the open file cannot tell, it
// counts as named, as when nothing is checked. On Linux statx asks for the
// few fields alone, which costs less than a whole fstat inside an addition on
// some file systems; fstat and stat where statx fails for any reason (a
// system without it, or a filter that refuses it).
bool still_named(int fd, const char* name) {
#ifdef STATX_INO
  constexpr unsigned kWanted = STATX_NLINK | STATX_MODE | STATX_INO;
  struct statx locked;
  if (::statx(fd, "", AT_EMPTY_PATH, kWanted, &locked) == 0 &&
      (locked.stx_mask & kWanted) == kWanted) {
    if (locked.stx_nlink == 0) return false;
    if ((locked.stx_mode & kNameDeleted) == 0) return true;
    struct statx now;
    if (::statx(AT_FDCWD, name, 0, STATX_INO, &now) == 0) return same_file(now, locked);
    if (errno == ENOENT || errno == ENOTDIR) return false;
  }
#endif
  struct stat open_file;
  if (::fstat(fd, &open_file) != 0) return true;
  if (open_file.st_nlink == 0) return false;
  if ((open_file.st_mode & kNameDeleted) == 0) return true;
  struct stat named;
  return ::stat(name, &named) == 0 && named.st_ino == open_file.st_ino &&
         named.st_dev == open_file.st_dev;
}

// Marks the file that `name` gives when it outlives the deletion of `name`.
// A file of another owner cannot be marked; its deletion is then told only
// by its count of names.
void mark_before_deletion(const char* name) {
  struct stat entry;
  if (::lstat(name, &entry) != 0) return;
  if (S_ISLNK(entry.st_mode)) {
    if (::stat(name, &entry) != 0) return;
  } else if (entry.st_nlink < 2) {
    return;
  }
  if (S_ISREG(entry.st_mode) && (entry.st_mode & kNameDeleted) == 0) {
    ::chmod(name, (entry.st_mode & 07777) | kNameDeleted);
  }
}

// Tries to take the lock (`how`: LOCK_EX or LOCK_SH) without waiting: 0, or
// the error.
int try_lock(int fd, int how) { return ::flock(fd, how | LOCK_NB) == 0 ? 0 : errno; }

// Takes the lock, waiting up to `wait_ns` while another program holds it,
// then asks whether `name` still gives the file.
FileSystem::Lock lock_as(int fd, const char* name, int how, std::int64_t wait_ns) {
  int error = try_lock(fd, how);
  if (error == EWOULDBLOCK || error == EINTR) {
    const std::int64_t start = now_ns();
    long pause = kFirstPauseNs;
    do {
      const timespec wait{0, pause};
      ::nanosleep(&wait, nullptr);
      if (pause < kLongestPauseNs) pause *= 2;
      error = try_lock(fd, how);
    } while ((error == EWOULDBLOCK || error == EINTR) && now_ns() - start < wait_ns);
    if (error == EWOULDBLOCK || error == EINTR) return FileSystem::Lock::busy;
  }
  if (error != 0) return FileSystem::Lock::unsupported;
  return still_named(fd, name) ? FileSystem::Lock::held : FileSystem::Lock::deleted;
}

int open_fd(const char* name, int flags) {
  int fd;
  do {
    fd = ::open(name, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

class PosixFileSystem final : public FileSystem {
 public:
  // Whether the open made the file is known only from two opens when it
  // did: one of an existing file, then one that creates it and nothing else
  // (which a file made meanwhile, or a symbolic link to nothing, turns into
  // a third, as without `created`).
  FileHandle open(const char* name, data_file_mode mode, bool* created) override {
    const int flags = open_flags(mode) | O_CLOEXEC;
    int fd = -1;
    if (created == nullptr || (flags & O_CREAT) == 0) {
      fd = open_fd(name, flags);
    } else {
      *created = false;
      fd = open_fd(name, flags & ~O_CREAT);
      if (fd < 0 && errno == ENOENT) {
        fd = open_fd(name, flags | O_EXCL);
        *created = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = open_fd(name, flags);
      }
    }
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
    return write_fd(descriptor(file), bytes, static_cast<int>(lock_wait_ns() / 1'000'000));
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
  // of it, and it outlives a deletion of the name: whether the name still
  // gives the file is asked once the lock is had, by the file's number.
  Lock lock(FileHandle file, const char* name) override {
    return lock_as(descriptor(file), name, LOCK_EX, lock_wait_ns());
  }

  Lock lock_shared(FileHandle file, const char* name) override {
    return lock_as(descriptor(file), name, LOCK_SH, lock_wait_ns());
  }

  // A file that is open is deleted all the same: an addition that holds it
  // tells that by its lock, from the count of names or the mark.
  Removal remove(const char* name) override {
    mark_before_deletion(name);
    return ::unlink(name) == 0 ? Removal::done : Removal::refused;
  }
};

}  // namespace

FileSystem& native_file_system() {
  static PosixFileSystem files;
  return files;
}

}  // namespace gpa
