// The data files as the operating system keeps them: files of the current
// directory by plain name, opened in one of five modes. Every call tries once
// and answers at once: where another program keeps a call out for now, it
// says busy, and how long to wait and try again is the caller's rule
// (records/wait.h), the same for every system.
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
  // As append, for the holder of HOURS while option F deletes the files.
  // Where a file that is open cannot be deleted, an open in any other mode
  // keeps the file's deletion out; this one lets the file be deleted while it
  // is open, is busy while an open of another mode holds the file, and keeps
  // out every open but another of this mode while it lasts.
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

  // What an open gave.
  struct Opened {
    FileHandle file = kNoFile;  // kNoFile when the open failed
    // The open failed only because other opens of the file keep it out for
    // now (where opens of one file can keep each other out): it may succeed
    // when tried again.
    bool busy = false;
    // Whether this open made the file; told only when asked for.
    bool created = false;
  };
  // Opens `name` as `mode` asks. A missing file is created empty first,
  // except in read_existing mode; a file that exists but is refused is never
  // replaced. The read modes open only an ordinary file; a directory of the
  // name is refused in every mode, and never created over. append writes at
  // the end, replace from the start, over the content it keeps until it is
  // cut. With `tell_created`, the answer says whether this open made the
  // file (possibly at the cost of one more call).
  virtual Opened open(const char* name, data_file_mode mode, bool tell_created) = 0;
  Opened open(const char* name, data_file_mode mode) { return open(name, mode, false); }

  // Reads up to `size` bytes: how many, 0 at the end of the file or on an error.
  virtual std::size_t read(FileHandle file, char* buffer, std::size_t size) = 0;

  // What a write stored.
  struct Written {
    std::size_t bytes = 0;  // how many the file took
    // The file took no more for now (a named pipe that nobody reads yet), and
    // may take the rest later; otherwise a write that stops short failed.
    bool busy = false;
  };
  // Writes `bytes`, going on after a partial write, until the file has taken
  // them all, takes no more for now, or fails.
  virtual Written write(FileHandle file, std::string_view bytes) = 0;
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

  // Whether `name`, followed through a symbolic link as an open follows it,
  // gives the open `file` now (the same device and file number): false when
  // it gives another file or none; nothing when the system cannot tell.
  virtual std::optional<bool> names(const char* name, FileHandle file) = 0;

  // Tries once to take this program's exclusive lock on the open file
  // `file`, which was opened as `name`: advisory, so that it keeps out only
  // other programs that ask for a lock, never a read or a write. Once the
  // lock is had, tells whether `name` still gives the locked file (names()).
  // The lock is released when the file is closed.
  enum class Lock {
    held,         // this program has it
    deleted,      // this program has it, but `name` no longer gives the file:
                  // what is written to it now is not in the file of that name
    busy,         // another holds it now
    unsupported,  // the file system has no locks
  };
  virtual Lock lock(FileHandle file, const char* name) = 0;
  // Tries once to take this program's shared lock on the open file: as
  // lock(), but held beside other shared locks, so that it keeps out only an
  // exclusive one.
  virtual Lock lock_shared(FileHandle file, const char* name) = 0;

  // Deletes the file `name` (a symbolic link itself, not what it points to).
  // A directory of the name stays. A lock held on the file tells the
  // deletion by names(). Nothing about the file is changed to help that.
  enum class Removal {
    done,     // the name is gone
    refused,  // the name stays, or there was none
    // The name stays for now: where a file that is open cannot be deleted,
    // another open of it keeps the deletion out.
    busy,
  };
  virtual Removal remove(const char* name) = 0;

  // `bytes` more at the end of the open `file`.
  struct Growth {
    FileHandle file;
    std::uint64_t bytes;
  };
  // How many of `growths`, from the first, the disk has room for all
  // together, where the disk tells ahead how much room it has and no other
  // program may take it meanwhile: so that a caller can leave every file as
  // it is when one would not fit. All of them where the disk cannot tell
  // that: there a write that comes up short tells.
  virtual std::size_t room_for(std::span<const Growth> growths) { return growths.size(); }
};

// The operating system's file system.
FileSystem& native_file_system();

}  // namespace gpa
