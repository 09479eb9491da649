// The data files as the operating system keeps them: files of the current
// directory by plain name, opened in one of four modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace gpa {

// The ways in which a data file is opened.
enum class data_file_mode {
  append,  // write only, created when missing, every write at the end
  // Write only, created when missing, its content kept at the open, writes
  // from the start: the file is cut only once its writer holds its lock.
  replace,
  read_or_create,  // read only, created empty when missing
  read_existing,   // read only, fails when missing
};

// Whether `mode` opens for reading.
constexpr bool reads(data_file_mode mode) {
  return mode == data_file_mode::read_or_create || mode == data_file_mode::read_existing;
}

// An open file, as the file system that opened it knows it.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens `name` as `mode` asks, or gives kNoFile. A missing file is created
  // empty first, except in read_existing mode; a file that exists but is
  // refused is never replaced. The read modes open only an ordinary file; a
  // directory of the name is refused in every mode. append writes at the end,
  // replace from the start, over the content it keeps until it is cut.
  virtual FileHandle open(const char* name, data_file_mode mode) = 0;
  // Reads up to `size` bytes: how many, 0 at the end of the file or on an error.
  virtual std::size_t read(FileHandle file, char* buffer, std::size_t size) = 0;
  // Writes `bytes`, going on after a partial write: how many the file took.
  // A file that takes nothing (a named pipe nobody reads) is waited for as
  // long as a lock, at most.
  virtual std::size_t write(FileHandle file, std::string_view bytes) = 0;
  // The file's current offset (after a write, where that write ended; an
  // append write goes to the end first), or nothing when it cannot tell.
  virtual std::optional<std::uint64_t> position(FileHandle file) = 0;
  // Cuts the open file back to `length` bytes: false when that is refused.
  virtual bool cut(FileHandle file, std::uint64_t length) = 0;
  // Lets go of the file: false when the system reported an error, after
  // which the handle is gone all the same.
  virtual bool close(FileHandle file) = 0;
  // How long the open file is now, or nothing when the file cannot tell.
  virtual std::optional<std::uint64_t> length(FileHandle file) = 0;
  // Takes this program's exclusive lock on the open file: advisory, so that
  // it keeps out only other programs that ask for it, never a read or a
  // write. A lock that another holds is waited for, up to lock_wait_ns(), with
  // a pause between two tries (on a POSIX system one that grows from 50
  // microseconds to 2 milliseconds); a free one is had at the first try.
  // Whether the file still has its name is asked once the lock is had. The
  // lock is released when the file is closed.
  enum class Lock {
    held,         // this program has it
    deleted,      // this program has it, but the file was deleted since it was
                  // opened: what is written to it now is lost
    busy,         // another held it all the time
    unsupported,  // the file system has no locks
  };
  virtual Lock lock(FileHandle file) = 0;
  // How long lock() waits at most for a lock that another program holds, in
  // nanoseconds: 10 seconds unless set otherwise (a test shortens it).
  std::int64_t lock_wait_ns() const { return lock_wait_ns_; }
  void set_lock_wait_ns(std::int64_t nanoseconds) { lock_wait_ns_ = nanoseconds; }
  static constexpr std::int64_t kLockWaitNs = 10'000'000'000;
  // Deletes the file `name`: false when refused. A directory of the name stays.
  virtual bool remove(const char* name) = 0;

 private:
  std::int64_t lock_wait_ns_ = kLockWaitNs;
};

// The operating system's file system.
FileSystem& native_file_system();

}  // namespace gpa
