// The data files as the operating system keeps them: files of the current
// directory by plain name, opened in one of five modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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
  // As append: the file that option F holds (and locks) while it deletes the
  // files. Where the system cannot tell a file deleted while it is open
  // (Windows), no other mode lets the file be deleted while it is open, and
  // this one waits (as a lock waits) until no other open holds the file, then
  // keeps out every other open but another of this mode until it is closed.
  to_delete,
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
  // replace from the start, over the content it keeps until it is cut. When
  // `created` is given, it tells whether this open made the file (possibly
  // at the cost of one more call).
  virtual FileHandle open(const char* name, data_file_mode mode, bool* created) = 0;
  FileHandle open(const char* name, data_file_mode mode) { return open(name, mode, nullptr); }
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
  // Takes this program's exclusive lock on the open file `file`, which was
  // opened as `name`: advisory, so that it keeps out only other programs that
  // ask for a lock, never a read or a write. A lock that another holds is
  // waited for, up to lock_wait_ns(), with a pause between two tries (on a
  // POSIX system one that grows from 50 microseconds to 2 milliseconds); a
  // free one is had at the first try. Once the lock is had, tells whether
  // `name` still gives the locked file, following a symbolic link as an open
  // does: a deletion since the open of the file's only name, or by remove()
  // of one name of several or of the symbolic link, makes it deleted, also
  // with another file under the name now. (On POSIX systems another
  // program's deletion of one name of several can go unseen.) The lock is
  // released when the file is closed.
  enum class Lock {
    held,         // this program has it
    deleted,      // this program has it, but `name` no longer gives the file:
                  // what is written to it now is not in the file of that name
    busy,         // another held it all the time
    unsupported,  // the file system has no locks
  };
  virtual Lock lock(FileHandle file, const char* name) = 0;
  // Takes this program's shared lock on the open file: as lock(), but held
  // beside other shared locks, so that it keeps out only an exclusive one.
  virtual Lock lock_shared(FileHandle file, const char* name) = 0;
  // How long lock() and lock_shared() wait at most for a lock that another
  // program holds, in nanoseconds: 10 seconds unless set otherwise (a test
  // shortens it).
  std::int64_t lock_wait_ns() const { return lock_wait_ns_; }
  void set_lock_wait_ns(std::int64_t nanoseconds) { lock_wait_ns_ = nanoseconds; }
  static constexpr std::int64_t kLockWaitNs = 10'000'000'000;
  // Deletes the file `name` (a symbolic link itself, not what it points to),
  // so that a lock of it held open tells the deletion (on POSIX systems a
  // file that keeps another name is marked for that with its sticky bit,
  // which a regular file otherwise ignores). A directory of the name stays.
  // Where an open file cannot be deleted while another program holds it open
  // (Windows), the deletion is waited for, as a lock is.
  enum class Removal {
    done,     // the name is gone
    refused,  // the name stays, or there was none
    busy,     // another program held the file open all the time
  };
  virtual Removal remove(const char* name) = 0;

  // `bytes` more at the end of the open `file`.
  struct Growth {
    FileHandle file;
    std::uint64_t bytes;
  };
  // How many of `growths`, from the first, the disk has room for all
  // together, so that a caller can leave every file as it is when one would
  // not fit. All of them where the system cannot tell ahead (wherever
  // programs share the disk, another may take the room meanwhile): there a
  // write that comes up short tells.
  virtual std::size_t growths_with_room(std::span<const Growth> growths) { return growths.size(); }

 private:
  std::int64_t lock_wait_ns_ = kLockWaitNs;
};

// The operating system's file system.
FileSystem& native_file_system();

}  // namespace gpa
