// The data files on a POSIX system: one open() a mode, file descriptors as
// handles.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "platform/posix/streams.h"

namespace gpa {
namespace {

// One open does what the mode asks: O_CREAT makes a missing file and leaves
// an existing one alone, also when the open of the existing one is refused;
// replace has no O_TRUNC, since its file is cut only under its lock.
// O_NONBLOCK keeps the open of a named pipe from waiting for its other end
// (for reading, the pipe is refused right after; for writing, the open fails
// when nobody reads it). It stays set on the descriptor: an ordinary file
// ignores it, and a write to a pipe or device that is full answers busy at
// once instead of waiting in the system.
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

// Whether `name`, followed through a symbolic link as an open follows it,
// gives the open file `fd`: the same device and file number, which tells a
// deletion of the file's only name, of one name of several, or of a
// symbolic link, also with another file under the name now. Nothing about
// either file is changed to find that out. Nothing when the open file itself
// cannot tell; false when the name gives no file or cannot be asked. On
// Linux statx asks for the file number alone, which costs less than a whole
// fstat inside an addition on some file systems; fstat and stat where statx
// fails for any reason (a system without it, or a filter that refuses it).
std::optional<bool> gives(const char* name, int fd) {
#ifdef STATX_INO
  struct statx open_file;
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO, &open_file) == 0 &&
      (open_file.stx_mask & STATX_INO) != 0) {
    struct statx named;
    if (::statx(AT_FDCWD, name, 0, STATX_INO, &named) == 0 && (named.stx_mask & STATX_INO) != 0) {
      return named.stx_ino == open_file.stx_ino && named.stx_dev_major == open_file.stx_dev_major &&
             named.stx_dev_minor == open_file.stx_dev_minor;
    }
    if (errno == ENOENT || errno == ENOTDIR) return false;
  }
#endif
  struct stat open_status;
  if (::fstat(fd, &open_status) != 0) return std::nullopt;
  struct stat named_status;
  return ::stat(name, &named_status) == 0 && named_status.st_ino == open_status.st_ino &&
         named_status.st_dev == open_status.st_dev;
}

// Tries once to take the lock (`how`: LOCK_EX or LOCK_SH), then asks
// whether `name` still gives the file.
FileSystem::Lock lock_as(int fd, const char* name, int how) {
  if (::flock(fd, how | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK || errno == EINTR ? FileSystem::Lock::busy
                                                  : FileSystem::Lock::unsupported;
  }
  // A file whose own number cannot be asked is taken to have its name, as
  // when nothing is checked.
  return gives(name, fd).value_or(true) ? FileSystem::Lock::held : FileSystem::Lock::deleted;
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
  Opened open(const char* name, data_file_mode mode, bool tell_created) override {
    const int flags = open_flags(mode) | O_CLOEXEC;
    int fd = -1;
    bool created = false;
    if (!tell_created || (flags & O_CREAT) == 0) {
      fd = open_fd(name, flags);
    } else {
      fd = open_fd(name, flags & ~O_CREAT);
      if (fd < 0 && errno == ENOENT) {
        fd = open_fd(name, flags | O_EXCL);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = open_fd(name, flags);
      }
    }
    if (fd < 0) return {};
    // A directory, a named pipe or a device opens for reading here: none of
    // them is a data file. For writing, the open itself refuses a directory
    // and, without waiting, a named pipe that nobody reads; a device or a
    // pipe that has a reader is taken. So a data file costs one open, its
    // writes and one close, and the HOURS of an addition one flock and two
    // statx (or fstat and stat) more.
    if (reads(mode)) {
      struct stat status;
      if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return {};
      }
    }
    return {.file = fd, .created = created};
  }

  std::size_t read(FileHandle file, char* buffer, std::size_t size) override {
    return read_fd(descriptor(file), buffer, size);
  }

  // A named pipe that nobody reads, or a device that takes nothing for now,
  // says so at once (the descriptor does not block): busy.
  Written write(FileHandle file, std::string_view bytes) override {
    bool busy = false;
    const std::size_t done = write_fd(descriptor(file), bytes, &busy);
    return {done, busy};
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

  std::optional<bool> names(const char* name, FileHandle file) override {
    return gives(name, descriptor(file));
  }

  // The lock belongs to the open file, so it goes with the last descriptor
  // of it, and it outlives a deletion of the name: whether the name still
  // gives the file is asked once the lock is had, by the file's number.
  Lock lock(FileHandle file, const char* name) override {
    return lock_as(descriptor(file), name, LOCK_EX);
  }

  Lock lock_shared(FileHandle file, const char* name) override {
    return lock_as(descriptor(file), name, LOCK_SH);
  }

  // A file that is open is deleted all the same: an addition that holds it
  // tells that by its lock, from the file number under the name.
  Removal remove(const char* name) override {
    return ::unlink(name) == 0 ? Removal::done : Removal::refused;
  }
};

}  // namespace

FileSystem& native_file_system() {
  static PosixFileSystem files;
  return files;
}

}  // namespace gpa
