// The data files as the operating system keeps them: files of the current
// directory by plain name, opened in one of five modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace gpa {

// The ways in which a file is opened.
enum class OpenMode {
  append,          // write only, created when missing, every write at the end
  replace,         // write only, created when missing, cut to length 0
  read_or_create,  // read only, created empty when missing
  read_existing,   // read only, fails when missing
  // Write only, created when missing, its content kept, writes from the
  // start: for a file that is cut only once it is locked.
  rewrite,
};

// Whether `mode` opens for reading.
constexpr bool reads(OpenMode mode) {
  return mode == OpenMode::read_or_create || mode == OpenMode::read_existing;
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
  // replace cuts the file to length 0.
  virtual FileHandle open(const char* name, OpenMode mode) = 0;
  // Reads up to `size` bytes: how many, 0 at the end of the file or on an error.
  virtual std::size_t read(FileHandle file, char* buffer, std::size_t size) = 0;
  // Writes `bytes`, going on after a partial write: how many the file took.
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
  // write. A lock that another holds is waited for, up to about 10 seconds;
  // a free one costs one call. The lock is released when the file is closed.
  enum class Lock {
    held,     // this program has it
    deleted,  // this program has it, but the file was deleted since it was
              // opened: what is written to it now is lost
    busy,     // another held it all the time
    none,     // the file cannot be locked at all
  };
  virtual Lock lock(FileHandle file) = 0;
  // Deletes the file `name`: false when refused. A directory of the name stays.
  virtual bool remove(const char* name) = 0;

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
};

// The operating system's file system.
FileSystem& native_file_system();

}  // namespace gpa
