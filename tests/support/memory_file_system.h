// A file system held in memory, for tests: files by name with their bytes,
// names that are directories, second names and symbolic links, names that
// refuse some modes, and scripted faults. It records every call, so a test
// can tell what was open when. Deletions are POSIX's unless asked to be
// Windows's (as_on_windows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace gpa {

class MemoryFileSystem final : public FileSystem {
 public:
  // One call on the file system, as it was made and answered.
  struct Call {
    enum Kind {
      kOpen,
      kRead,
      kWrite,
      kPosition,
      kCut,
      kClose,
      kRemove,
      kLength,
      kLock,
      kNames,
    } kind;
    std::string name;                              // the file's name
    data_file_mode mode = data_file_mode::append;  // of an open
    bool ok = false;                               // whether it succeeded
    std::size_t bytes = 0;                         // read, written or cut to
  };

  // Setting up what stands under a name.
  void put_file(const std::string& name, std::string bytes);
  void put_directory(const std::string& name);
  // A second name for the file `existing` (a hard link).
  void put_link(const std::string& name, const std::string& existing);
  // A symbolic link: opens of `name` open whatever `target` gives (creating
  // a missing file there), a deletion of `name` deletes the link.
  void put_symbolic_link(const std::string& name, const std::string& target);
  // Opens and deletions as a file system where a file that is open cannot
  // be deleted (Windows, under wine): an open in any mode but to_delete and
  // replace keeps a deletion of its file out, which is then busy; an open
  // to_delete is busy while another mode holds the file open, and keeps
  // every other mode out (busy) while it is open. A file deleted while it is
  // open stays under its name, where opens find it, until its last close,
  // and its lock shows nothing of the deletion.
  void as_on_windows() { windows_ = true; }
  // The file `name` refuses every open in `mode`, as a read-only file
  // refuses append and replace. A missing `name` is first made an empty
  // file, so that the refusal has a file to stand on.
  void refuse_mode(const std::string& name, data_file_mode mode);

  // Scripted faults, each for the calls on `name` from now on.
  // The `nth` open of `name` in `mode` (1 for the next one) is refused.
  void refuse_open(const std::string& name, data_file_mode mode, int nth = 1);
  // The `nth` write to `name` stores only its first `stored` bytes.
  void short_write(const std::string& name, std::size_t stored, int nth = 1);
  // Every close of `name` reports an error (what was written stays).
  void fail_close(const std::string& name);
  // Every cut of `name` is refused.
  void refuse_cut(const std::string& name);
  // Every deletion of `name` is refused.
  void refuse_remove(const std::string& name);
  // The disk tells ahead that it has room for `bytes` more in all: room_for
  // answers by it from now on (the writes
  // themselves are not limited by it). Without this it has room for every
  // growth, as a disk that cannot tell ahead.
  void tell_room(std::size_t bytes) { room_ = bytes; }
  // Another program holds the lock of the file that stands under `name` now
  // and never releases it: every try at a lock of it is busy.
  void hold_lock(const std::string& name);
  // Another program holds it for the next `tries` tries at a lock of it,
  // which are busy, and then lets go.
  void hold_lock_for(const std::string& name, int tries);
  // The next `writes` writes to `name` take nothing and are busy, as a named
  // pipe that nobody reads (-1: every write from now on).
  void stall_writes(const std::string& name, int writes = -1);

  // What another program does at a moment of this one's: `action` runs once,
  // right before the next call of `kind` on `name` (so a lock that waits
  // while another program works is modelled by what that program does).
  using Action = std::function<void(MemoryFileSystem&)>;
  void before_call(Call::Kind kind, const std::string& name, Action action);
  // The same, right before every call of `kind` on `name` from now on, not
  // only the next one (another program that deletes HOURS again and again).
  void before_every_call(Call::Kind kind, const std::string& name, Action action);
  // The file system has no locks: every lock answers unsupported.
  void have_no_locks() { no_locks_ = true; }
  // Another program writes the existing file `name` to hold `bytes`: the
  // same file, also for whoever has it open.
  void change_file(const std::string& name, std::string bytes);

  // What stands under `name` now, through a symbolic link: the bytes of a
  // file, nothing otherwise.
  std::optional<std::string> file(const std::string& name) const;
  bool is_directory(const std::string& name) const;
  bool exists(const std::string& name) const { return entries_.count(name) != 0; }

  const std::vector<Call>& calls() const { return calls_; }
  // How many files are open now, and the most that were open at once.
  int open_now() const { return open_now_; }
  int most_open() const { return most_open_; }

  using FileSystem::open;
  Opened open(const char* name, data_file_mode mode, bool tell_created) override;
  std::size_t read(FileHandle file, char* buffer, std::size_t size) override;
  Written write(FileHandle file, std::string_view bytes) override;
  std::optional<std::uint64_t> position(FileHandle file) override;
  bool cut(FileHandle file, std::uint64_t length) override;
  std::optional<std::uint64_t> length(FileHandle file) override;
  std::optional<bool> names(const char* name, FileHandle file) override;
  Lock lock(FileHandle file, const char* name) override;
  Lock lock_shared(FileHandle file, const char* name) override;
  bool close(FileHandle file) override;
  Removal remove(const char* name) override;
  std::size_t room_for(std::span<const Growth> growths) override;

 private:
  struct Node {
    bool directory = false;
    std::string bytes;
    std::string link_to;  // a symbolic link's target; empty for a file
    std::vector<data_file_mode> refused;
    bool doomed = false;                // deleted while open (as_on_windows)
    FileHandle locked_by = kNoFile;     // the open that holds the lock
    std::vector<FileHandle> shared_by;  // the opens that hold it shared
    int locked_elsewhere = 0;           // tries it stays locked by another program; -1: for ever
  };
  struct Open {
    std::shared_ptr<Node> node;  // stays while open, also after a deletion
    std::string name;
    data_file_mode mode;
    std::size_t position = 0;
  };
  struct NameFaults {
    std::map<data_file_mode, std::vector<int>> refused_opens;  // which opens, counted from 1
    std::map<data_file_mode, int> opens;
    std::map<int, std::size_t> short_writes;  // write number: bytes stored
    int writes = 0;
    int stalled_writes = 0;  // -1: every one
    bool fail_close = false;
    bool refuse_cut = false;
    bool refuse_remove = false;
  };

  Open* find(FileHandle file);
  // What `name` gives, through symbolic links: the entry's node, or nothing;
  // `target` becomes the name that holds it (or would).
  std::shared_ptr<Node> resolve(const std::string& name, std::string* target = nullptr) const;
  Lock take_lock(FileHandle file, const char* name, bool shared);
  // Whether another open than to_delete (and replace) holds `node`.
  bool held_by_other_modes(const Node& node, bool but_replace) const;
  void run_actions(Call::Kind kind, const std::string& name);
  void log(Call::Kind kind, const std::string& name, bool ok, std::size_t bytes = 0,
           data_file_mode mode = data_file_mode::append);

  std::map<std::string, std::shared_ptr<Node>> entries_;
  std::map<std::string, NameFaults> faults_;
  std::map<FileHandle, Open> open_;
  FileHandle next_handle_ = 3;
  int open_now_ = 0;
  int most_open_ = 0;
  std::vector<Call> calls_;
  std::optional<std::size_t> room_;
  struct PendingAction {
    Call::Kind kind;
    std::string name;
    Action action;
    bool every_call;
  };
  bool no_locks_ = false;
  std::vector<PendingAction> actions_;
  bool windows_ = false;
};

}  // namespace gpa
