// The data files on MS-DOS: int 21h's handle calls, by plain name in the
// current directory of the current drive, DOS handles as file handles. DOS
// runs one program at a time, so nothing else writes a file between two of
// this program's calls.
#include "platform/file_system.h"

#include <array>
#include <cstdint>

#include "platform/msdos/dos.h"
#include "platform/msdos/streams.h"

namespace gpa {
namespace {

using msdos::call_dos;
using msdos::offset_of;
using msdos::Registers;

// DOS's error code for a file that does not exist.
constexpr std::uint16_t kFileNotFound = 2;

// The access codes of an open: read only, read and write.
constexpr std::uint16_t kRead = 0;
constexpr std::uint16_t kReadWrite = 2;

std::uint16_t handle_of(FileHandle file) { return static_cast<std::uint16_t>(file); }

// Opens an existing file (3Dh, every DOS since 2.0).
FileHandle open_existing(const char* name, std::uint16_t access, std::uint16_t& error) {
  Registers r;
  r.ax = static_cast<std::uint16_t>(0x3d00 | access);
  r.dx = offset_of(name);
  call_dos(r);
  error = r.carry ? r.ax : 0;
  return r.carry ? kNoFile : r.ax;
}

// Creates a file that does not exist yet (5Bh, DOS 3.0), opened for reading
// and writing: it never replaces one that does.
FileHandle create_new(const char* name) {
  Registers r;
  r.ax = 0x5b00;
  r.dx = offset_of(name);
  call_dos(r);
  return r.carry ? kNoFile : r.ax;
}

// Makes the call `ax` with DS:DX at `name`: whether it succeeded.
bool call_on_name(std::uint16_t ax, const char* name) {
  Registers r;
  r.ax = ax;
  r.dx = offset_of(name);
  call_dos(r);
  return !r.carry;
}

// Whether DOS finds anything of the name `name`: a file, a directory, a
// volume label (43h, which reads its attributes).
bool name_exists(const char* name) { return call_on_name(0x4300, name); }

// Opens `name` and, when `create` says so, makes it first if it is missing;
// `created` tells whether it did. The file is opened as it exists (3Dh),
// and made (5Bh) only when DOS finds no file of the name and nothing else
// of it either: a directory of the name refuses the open, and is never
// created over. (DOSBox's 5Bh, and its open-or-create 6Ch, make a file
// beside a directory of the same name.)
FileHandle open_file(const char* name, std::uint16_t access, bool create, bool& created) {
  created = false;
  std::uint16_t error = 0;
  const FileHandle file = open_existing(name, access, error);
  if (file != kNoFile || !create || error != kFileNotFound || name_exists(name)) return file;
  const FileHandle made = create_new(name);
  created = made != kNoFile;
  return made;
}

// Creates `name`, or cuts an existing file to length 0 (3Ch, every DOS
// since 2.0), opened for reading and writing.
FileHandle create_or_cut(const char* name) {
  Registers r;
  r.ax = 0x3c00;
  r.cx = 0;  // no attributes: an ordinary file
  r.dx = offset_of(name);
  call_dos(r);
  return r.carry ? kNoFile : r.ax;
}

// Deletes the file `name` (41h).
bool remove_file(const char* name) { return call_on_name(0x4100, name); }

// Moves the file's offset: `how` 0 from the start, 1 from the current offset,
// 2 from the end. The new offset, or nothing.
std::optional<std::uint32_t> seek_handle(FileHandle file, std::uint8_t how,
                                         std::uint32_t distance) {
  Registers r;
  r.ax = static_cast<std::uint16_t>(0x4200 | how);
  r.bx = handle_of(file);
  r.cx = static_cast<std::uint16_t>(distance >> 16);
  r.dx = static_cast<std::uint16_t>(distance);
  call_dos(r);
  if (r.carry) return std::nullopt;
  return static_cast<std::uint32_t>(r.dx) << 16 | r.ax;
}

// Cuts the file at its offset: DOS's write of no bytes (40h with CX = 0).
bool cut_at_offset(FileHandle file) {
  Registers r;
  r.ax = 0x4000;
  r.bx = handle_of(file);
  r.cx = 0;
  call_dos(r);
  return !r.carry;
}

// Whether `file` is a device (the console, NUL, a printer) rather than a file
// on a disk (IOCTL 4400h).
bool is_device(FileHandle file) {
  Registers r;
  r.ax = 0x4400;
  r.bx = handle_of(file);
  call_dos(r);
  return r.carry || (r.dx & 0x80) != 0;
}

bool close_handle(FileHandle file) {
  Registers r;
  r.ax = 0x3e00;
  r.bx = handle_of(file);
  call_dos(r);
  return !r.carry;
}

class MsdosFileSystem final : public FileSystem {
 public:
  // No other program runs meanwhile, so no open is ever busy. The write
  // modes open for reading too, so that a report keeps what it writes over
  // GPA (no data file's name is a device's on DOS: GPA is always a file).
  Opened open(const char* name, data_file_mode mode, bool tell_created) override {
    const bool read = reads(mode);
    bool made = false;
    FileHandle file =
        open_file(name, read ? kRead : kReadWrite, mode != data_file_mode::read_existing, made);
    if (file == kNoFile) return {};
    // A directory never opens; a device does, and is no data file to read.
    // For writing it is taken, as on other systems.
    if (read && is_device(file)) {
      close_handle(file);
      return {};
    }
    Opened& kept = opened(file);
    kept.open = true;
    kept.appending = mode == data_file_mode::append || mode == data_file_mode::to_delete;
    kept.name = {};
    for (std::size_t i = 0; name[i] != '\0'; ++i) {
      if (i + 1 == kept.name.size()) {
        kept.name = {};
        break;
      }
      kept.name[i] = name[i];
    }
    return {.file = file, .created = tell_created && made};
  }

  std::size_t read(FileHandle file, char* buffer, std::size_t size) override {
    if (opened(file).gone) return 0;
    return read_handle(handle_of(file), buffer, size);
  }

  // An append handle writes at the end of the file, wherever its offset was.
  Written write(FileHandle file, std::string_view bytes) override {
    if (opened(file).gone) return {};
    if (appending(file) && !seek_handle(file, 2, 0)) return {};
    return {.bytes = write_handle(handle_of(file), bytes)};
  }

  // Within a file of DOS, whose lengths have 32 bits. (Only a report seeks,
  // before any deletion of its file.)
  bool seek(FileHandle file, std::uint64_t offset) override {
    return seek_handle(file, 0, static_cast<std::uint32_t>(offset)).has_value();
  }

  std::optional<std::uint64_t> position(FileHandle file) override {
    if (opened(file).gone) return std::nullopt;
    return seek_handle(file, 1, 0);
  }

  // DOS cuts a file with a write of no bytes at the new end. Not every disk
  // does (DOSBox's disk images leave the file as it was), so the cut counts
  // only when the file has that length after it; a cut to a few bytes (a
  // report's GPA text) is then made by making the file anew with them.
  bool cut(FileHandle file, std::uint64_t length) override {
    if (length > UINT32_MAX || opened(file).gone) return false;
    const auto end = static_cast<std::uint32_t>(length);
    if (seek_handle(file, 0, end) != end || !cut_at_offset(file)) return false;
    if (this->length(file) != length && !make_anew(file, end)) return false;
    // length() puts the offset back, at the new end.
    return this->length(file) == length;
  }

  // A handle that remove() closed already is only forgotten.
  bool close(FileHandle file) override {
    const bool gone = opened(file).gone;
    opened(file) = Opened{};
    return gone || close_handle(file);
  }

  // The length from a seek to the end, the offset put back after it.
  std::optional<std::uint64_t> length(FileHandle file) override {
    if (opened(file).gone) return std::nullopt;
    const std::optional<std::uint32_t> at = seek_handle(file, 1, 0);
    if (!at) return std::nullopt;
    const std::optional<std::uint32_t> end = seek_handle(file, 2, 0);
    if (!end || seek_handle(file, 0, *at) != at) return std::nullopt;
    return *end;
  }

  // DOS tells no file's number. (On a FAT disk, which has no second names
  // and no links, only the name a file was opened by gives it.)
  std::optional<bool> names(const char* /*name*/, FileHandle /*file*/) override {
    return std::nullopt;
  }

  // DOS runs one program at a time: nobody else could hold a lock. (SHARE's
  // lock call, 5Ch, locks a range against reads and writes too.)
  Lock lock(FileHandle /*file*/, const char* /*name*/) override { return Lock::unsupported; }
  Lock lock_shared(FileHandle /*file*/, const char* /*name*/) override { return Lock::unsupported; }

  // 41h refuses a directory and a read-only file. A file that DOS deletes
  // while a handle of it is open is left half-kept on the disk when that
  // handle is closed, so this program's own handles of the name are closed
  // first (and only forgotten when they are closed later): what they wrote is
  // on the disk by then, and nothing more is written through them.
  Removal remove(const char* name) override {
    for (std::size_t at = 0; at < opened_.size(); ++at) {
      Opened& kept = opened_[at];
      if (kept.open && !kept.gone && same_name(kept.name.data(), name)) {
        close_handle(static_cast<FileHandle>(at));
        kept.gone = true;
      }
    }
    return remove_file(name) ? Removal::done : Removal::refused;
  }

  // The free clusters of the current drive (36h), and in each file's last
  // cluster the room past its end; the growths take them in order.
  std::size_t room_for(std::span<const Growth> growths) override {
    Registers r;
    r.ax = 0x3600;
    r.dx = 0;  // the current drive, which holds the data files
    call_dos(r);
    if (r.ax == 0xffff || r.ax == 0 || r.cx == 0) return growths.size();
    const std::uint32_t cluster = static_cast<std::uint32_t>(r.ax) * r.cx;
    std::uint32_t free_clusters = r.bx;
    std::size_t fit = 0;
    // In 32 bits, which a FAT file's length has: a 386 divides them in one
    // instruction, and the build links no helper for 64.
    for (const Growth& growth : growths) {
      const std::optional<std::uint64_t> now = length(growth.file);
      if (!now || growth.bytes > UINT32_MAX / 2) return growths.size();
      const std::uint32_t used = static_cast<std::uint32_t>(*now) % cluster;
      const std::uint32_t room = used == 0 ? 0 : cluster - used;
      const auto bytes = static_cast<std::uint32_t>(growth.bytes);
      const std::uint32_t beyond = bytes > room ? bytes - room : 0;
      const std::uint32_t clusters = beyond / cluster + (beyond % cluster != 0 ? 1 : 0);
      if (clusters > free_clusters) break;
      free_clusters -= clusters;
      ++fit;
    }
    return fit;
  }

 private:
  // What the file system keeps of each open handle: whether it was opened in
  // append mode, and the name it was opened by (empty when longer than a
  // name of 8.3 characters can be). DOS gives a program 20 handles unless it
  // asks for more.
  struct Opened {
    bool open = false;
    bool gone = false;  // closed by remove(): a write through it does nothing
    bool appending = false;
    std::array<char, 13> name{};
  };
  // The names the program gives are its own upper-case ones.
  static bool same_name(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
      ++a;
      ++b;
    }
    return *a == *b;
  }
  Opened& opened(FileHandle file) {
    static Opened other;
    const auto at = static_cast<std::size_t>(file);
    if (at >= opened_.size()) return other = Opened{};
    return opened_[at];
  }
  bool& appending(FileHandle file) { return opened(file).appending; }

  // A file that a write of no bytes did not cut to its first `kept` bytes
  // (a disk image in DOSBox), at most 64 of them, is closed, deleted and made
  // anew under its name, with those bytes: DOS runs one program at a time, so
  // the clusters the deletion frees are there for them. DOS gives the new file
  // the lowest free handle, which is the old one's unless a lower one is free;
  // then the old handle is made to stand for the new file (46h). (The file is
  // never deleted while open, and DOSBox's 3Ch alone, on an image, would keep
  // the old clusters, lost.)
  bool make_anew(FileHandle file, std::uint32_t kept) {
    const Opened was = opened(file);
    char bytes[64];
    if (was.name[0] == '\0' || kept > sizeof bytes || !seek_handle(file, 0, 0) ||
        read_handle(handle_of(file), bytes, kept) != kept) {
      return false;
    }
    close_handle(file);
    opened(file) = Opened{};
    if (!remove_file(was.name.data())) return false;
    const FileHandle fresh = create_or_cut(was.name.data());
    if (fresh == kNoFile) return false;
    if (fresh != file) {
      Registers r;
      r.ax = 0x4600;
      r.bx = handle_of(fresh);
      r.cx = handle_of(file);
      call_dos(r);
      const bool moved = !r.carry;
      close_handle(fresh);
      if (!moved) return false;
    }
    opened(file) = was;
    return write_handle(handle_of(file), {bytes, kept}) == kept;
  }

  // In the zeroed storage, rather than in the program file as a part of an
  // object with a table of virtual functions.
  static std::array<Opened, 64> opened_;
};

std::array<MsdosFileSystem::Opened, 64> MsdosFileSystem::opened_;

}  // namespace

FileSystem& native_file_system() {
  static MsdosFileSystem files;
  return files;
}

}  // namespace gpa
