// The data files on Windows: one CreateFileA a mode, by plain name in the
// current directory, opened in binary; handles as file handles.
#include "platform/file_system.h"

#include <windows.h>

#include <bit>
#include <optional>

#include "platform/windows/streams.h"

namespace gpa {
namespace {

// Other programs may read and write a data file while this one has it open,
// but not delete it: a file deleted while it is open may stay under its name
// and show no sign of the deletion (wine), so that what is written to it is
// lost at its last close. Option F's hold on HOURS (to_delete) shares the
// deletion alone, and asks for it: while it is open no other open of HOURS
// but another to_delete is let in, and none of them may be open when it is
// made. An open that another keeps out is busy, for the caller to try again.
constexpr DWORD kShareData = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr DWORD kShareAll = kShareData | FILE_SHARE_DELETE;

// What each mode asks for. OPEN_ALWAYS creates a missing file and opens an
// existing one, and never replaces one whose open is refused. append asks
// for append access, so that every write lands at the current end of the
// file, whoever else has written to it meanwhile, and for read access, which
// a lock needs (the handle is never read).
struct OpenRequest {
  DWORD access;
  DWORD disposition;
  DWORD share = kShareData;
};

OpenRequest request(data_file_mode mode) {
  switch (mode) {
    case data_file_mode::append:
      return {FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE, OPEN_ALWAYS};
    case data_file_mode::to_delete:
      return {FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE | DELETE, OPEN_ALWAYS, kShareAll};
    // A report deletes a GPA that it made and could not store its text in
    // while it holds the file (and its lock).
    case data_file_mode::replace:
      return {GENERIC_WRITE, OPEN_ALWAYS, kShareAll};
    case data_file_mode::read_or_create:
      return {GENERIC_READ, OPEN_ALWAYS};
    case data_file_mode::read_existing:
      return {GENERIC_READ, OPEN_EXISTING};
  }
  return {GENERIC_READ, OPEN_EXISTING};
}

// A handle is never used as an address: it travels as its bits, both ways.
HANDLE handle_of(FileHandle file) { return std::bit_cast<HANDLE>(file); }
FileHandle file_handle(HANDLE file) { return std::bit_cast<FileHandle>(file); }

// Whether `file` is an ordinary file on a disk: not a directory, a console,
// a pipe or a device such as NUL.
bool ordinary_file(HANDLE file) {
  if (::GetFileType(file) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information;
  return ::GetFileInformationByHandle(file, &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The lock is one byte far past the end of any file, so that it blocks no
// program's reading or writing of the file, only another lock of it.
constexpr DWORD kLockAtHigh = 0x7fffffff;

// Whether `name` gives the open `file` now: the same volume and file number.
// A file waiting for its deletion opens under no name. Nothing when the open
// file cannot tell.
std::optional<bool> gives(const char* name, HANDLE file) {
  BY_HANDLE_FILE_INFORMATION locked;
  if (!::GetFileInformationByHandle(file, &locked)) return std::nullopt;
  const HANDLE named = ::CreateFileA(name, 0, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION now;
  const bool same = ::GetFileInformationByHandle(named, &now) &&
                    now.dwVolumeSerialNumber == locked.dwVolumeSerialNumber &&
                    now.nFileIndexHigh == locked.nFileIndexHigh &&
                    now.nFileIndexLow == locked.nFileIndexLow;
  ::CloseHandle(named);
  return same;
}

// Tries once to take the lock (`how`: LOCKFILE_EXCLUSIVE_LOCK, or 0 for a
// shared one): true when had, false with the system's error otherwise.
bool try_lock(HANDLE file, DWORD how, DWORD& error) {
  OVERLAPPED at{};
  at.OffsetHigh = kLockAtHigh;
  if (::LockFileEx(file, how | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    return true;
  }
  error = ::GetLastError();
  return false;
}

void unlock(HANDLE file) {
  OVERLAPPED at{};
  at.OffsetHigh = kLockAtHigh;
  ::UnlockFileEx(file, 0, 1, 0, &at);
}

bool cut_to(HANDLE file, std::uint64_t length) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(length);
  return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

class WindowsFileSystem final : public FileSystem {
 public:
  // OPEN_ALWAYS tells whether the file was there.
  Opened open(const char* name, data_file_mode mode, bool tell_created) override {
    const OpenRequest asked = request(mode);
    const HANDLE file = ::CreateFileA(name, asked.access, asked.share, nullptr, asked.disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {.busy = ::GetLastError() == ERROR_SHARING_VIOLATION};
    const bool created = tell_created && asked.disposition == OPEN_ALWAYS &&
                         ::GetLastError() != ERROR_ALREADY_EXISTS;
    // A directory never opens without backup semantics; a device or a pipe
    // does, and is no data file to read. For writing it is taken, as on
    // other systems.
    if (reads(mode) && !ordinary_file(file)) {
      ::CloseHandle(file);
      return {};
    }
    return {.file = file_handle(file), .created = created};
  }

  std::size_t read(FileHandle file, char* buffer, std::size_t size) override {
    return read_handle(handle_of(file), buffer, size);
  }

  // Named pipes live in a namespace of their own here, not in a folder, so
  // a data file takes its bytes as its disk or share does: the write is not
  // bounded as on POSIX.
  Written write(FileHandle file, std::string_view bytes) override {
    return {.bytes = write_handle(handle_of(file), bytes)};
  }

  // After a write through an append handle the file pointer stands where
  // that write ended.
  std::optional<std::uint64_t> position(FileHandle file) override {
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER at;
    if (!::SetFilePointerEx(handle_of(file), zero, &at, FILE_CURRENT)) return std::nullopt;
    return static_cast<std::uint64_t>(at.QuadPart);
  }

  // Cutting a file needs write access, which an append handle lacks: the
  // cut goes through a second handle to the same open file, not through its
  // name.
  bool cut(FileHandle file, std::uint64_t length) override {
    const HANDLE writer = ::ReOpenFile(handle_of(file), GENERIC_WRITE, kShareData, 0);
    if (writer == INVALID_HANDLE_VALUE) return false;
    const bool done = cut_to(writer, length);
    ::CloseHandle(writer);
    return done;
  }

  std::optional<std::uint64_t> length(FileHandle file) override {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handle_of(file), &size)) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
  }

  std::optional<bool> names(const char* name, FileHandle file) override {
    return gives(name, handle_of(file));
  }

  // A deleted file keeps its name while any handle to it is open, marked as
  // waiting for deletion, or (under wine) stays under its name with no mark
  // at all; a symbolic link of the name may point elsewhere now. The opens of
  // this program keep the deletion out instead, and the name is compared by
  // file number, which tells the rest.
  Lock lock(FileHandle file, const char* name) override {
    return lock_as(handle_of(file), name, LOCKFILE_EXCLUSIVE_LOCK);
  }

  Lock lock_shared(FileHandle file, const char* name) override {
    return lock_as(handle_of(file), name, 0);
  }

  // The system releases a lock when its handle is closed, but at a time of
  // its choosing: the lock is released first, so that the next program gets
  // it at once.
  bool close(FileHandle file) override {
    const HANDLE handle = handle_of(file);
    if (handle == locked_) {
      unlock(handle);
      locked_ = INVALID_HANDLE_VALUE;
    }
    return ::CloseHandle(handle) != 0;
  }

  // A directory of the name stays, and the system refuses a read-only file.
  // A file that another open holds is busy.
  Removal remove(const char* name) override {
    if (::DeleteFileA(name)) return Removal::done;
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? Removal::busy : Removal::refused;
  }

 private:
  // Tries once to take the lock (`how`: LOCKFILE_EXCLUSIVE_LOCK, or 0 for a
  // shared one), then asks whether `name` still gives the file.
  Lock lock_as(HANDLE handle, const char* name, DWORD how) {
    DWORD error = 0;
    if (!try_lock(handle, how, error)) {
      return error == ERROR_LOCK_VIOLATION ? Lock::busy : Lock::unsupported;
    }
    locked_ = handle;
    return gives(name, handle).value_or(true) ? Lock::held : Lock::deleted;
  }

  // The handle that holds this program's lock: the program holds one lock at
  // a time.
  HANDLE locked_ = INVALID_HANDLE_VALUE;
};

}  // namespace

FileSystem& native_file_system() {
  static WindowsFileSystem files;
  return files;
}

}  // namespace gpa
