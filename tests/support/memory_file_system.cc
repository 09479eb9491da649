/*
 * Answers file calls from two maps: names lead to shared nodes, and handles lead to opens that
 * point at the same nodes, so an open outlives the deletion of its name. Bytes, locks and refused
 * modes belong to the node and are shared by its hard links, while scripted faults and their
 * counters go by the name used in the call or at the open. Tests script first; then open, write,
 * lock, names and remove run a pending action before they look anything up, since it may change
 * what they find.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace gpa {

// A new node takes the place of the old one: opens and hard links of the old file keep the old
// bytes. change_file writes into the existing node instead.
void MemoryFileSystem::put_file(const std::string& name, std::string bytes) {
  auto node = std::make_shared<Node>();
  node->bytes = std::move(bytes);
  entries_[name] = std::move(node);
}

void MemoryFileSystem::put_directory(const std::string& name) {
  auto node = std::make_shared<Node>();
  node->directory = true;
  entries_[name] = std::move(node);
}

void MemoryFileSystem::put_link(const std::string& name, const std::string& existing) {
  // The right side is evaluated first, so a missing `existing` throws from at() before `name` is
  // entered.
  entries_[name] = entries_.at(existing);
}

void MemoryFileSystem::put_symbolic_link(const std::string& name, const std::string& target) {
  auto node = std::make_shared<Node>();
  node->link_to = target;
  entries_[name] = std::move(node);
}

// Looks at 8 entries at most, so that links in a circle come to an end: 7 links and then a file
// resolve, 8 links give nothing. In that case `target` is left as it was, and open takes an empty
// one as a sign that there is no place to create a file.
std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::resolve(const std::string& name,
                                                                  std::string* target) const {
  std::string at = name;
  for (int links = 0; links < 8; ++links) {
    const auto entry = entries_.find(at);
    if (entry == entries_.end() || entry->second->link_to.empty()) {
      if (target != nullptr) *target = at;
      return entry == entries_.end() ? nullptr : entry->second;
    }
    at = entry->second->link_to;
  }
  return nullptr;
}

// open asks with `but_replace` false, for an open to_delete; remove asks with it true, as an open
// in replace does not stop a deletion.
bool MemoryFileSystem::held_by_other_modes(const Node& node, bool but_replace) const {
  for (const auto& [handle, open] : open_) {
    if (open.node.get() == &node && open.mode != data_file_mode::to_delete &&
        !(but_replace && open.mode == data_file_mode::replace)) {
      return true;
    }
  }
  return false;
}

void MemoryFileSystem::refuse_mode(const std::string& name, data_file_mode mode) {
  if (!exists(name)) put_file(name, "");
  entries_[name]->refused.push_back(mode);
}

void MemoryFileSystem::refuse_open(const std::string& name, data_file_mode mode, int nth) {
  NameFaults& faults = faults_[name];
  // open counts itself before it compares, so the number is stored as an absolute one: after 2
  // opens in `mode`, `nth` 1 stores 3, the next open.
  faults.refused_opens[mode].push_back(faults.opens[mode] + nth);
}

void MemoryFileSystem::short_write(const std::string& name, std::size_t stored, int nth) {
  NameFaults& faults = faults_[name];
  // Counted on from the writes already made, as in refuse_open. A second fault for the same write
  // replaces the first.
  faults.short_writes[faults.writes + nth] = stored;
}

void MemoryFileSystem::fail_close(const std::string& name) { faults_[name].fail_close = true; }
void MemoryFileSystem::refuse_cut(const std::string& name) { faults_[name].refuse_cut = true; }
void MemoryFileSystem::refuse_remove(const std::string& name) {
  faults_[name].refuse_remove = true;
}

// take_lock counts down only numbers above 0, so -1 stays for good.
void MemoryFileSystem::hold_lock(const std::string& name) { hold_lock_for(name, -1); }

void MemoryFileSystem::hold_lock_for(const std::string& name, int tries) {
  if (!exists(name)) put_file(name, "");
  resolve(name)->locked_elsewhere = tries;
}

void MemoryFileSystem::stall_writes(const std::string& name, int writes) {
  faults_[name].stalled_writes = writes;
}

void MemoryFileSystem::before_call(Call::Kind kind, const std::string& name, Action action) {
  actions_.push_back({kind, name, std::move(action), false});
}

void MemoryFileSystem::before_every_call(Call::Kind kind, const std::string& name, Action action) {
  actions_.push_back({kind, name, std::move(action), true});
}

void MemoryFileSystem::change_file(const std::string& name, std::string bytes) {
  entries_.at(name)->bytes = std::move(bytes);
}

// Runs at most one action a call, the earliest added that matches; further ones wait for later
// calls. An action for every call therefore keeps back those added after it for the same kind and
// name, and it must not make that same call itself, or it would start itself again without end.
void MemoryFileSystem::run_actions(Call::Kind kind, const std::string& name) {
  for (auto at = actions_.begin(); at != actions_.end(); ++at) {
    if (at->kind == kind && at->name == name) {
      if (at->every_call) {
        const Action action = at->action;  // the action may add actions
        action(*this);
        return;
      }
      // Taken out and erased before it runs: the action may add others, which can make `at`
      // invalid, and a call of the same kind inside it must not find it again.
      const Action action = std::move(at->action);
      actions_.erase(at);
      action(*this);
      return;
    }
  }
}

std::optional<std::string> MemoryFileSystem::file(const std::string& name) const {
  const std::shared_ptr<Node> node = resolve(name);
  if (node == nullptr || node->directory) return std::nullopt;
  return node->bytes;
}

// Looks at the entry itself, so a symbolic link to a directory answers false.
bool MemoryFileSystem::is_directory(const std::string& name) const {
  const auto entry = entries_.find(name);
  return entry != entries_.end() && entry->second->directory;
}

void MemoryFileSystem::log(Call::Kind kind, const std::string& name, bool ok, std::size_t bytes,
                           data_file_mode mode) {
  calls_.push_back({kind, name, mode, ok, bytes});
}

// The pointer stays good while other files are opened or closed, as map elements do not move, but
// not past the close of this handle.
MemoryFileSystem::Open* MemoryFileSystem::find(FileHandle file) {
  const auto open = open_.find(file);
  return open == open_.end() ? nullptr : &open->second;
}

FileSystem::Opened MemoryFileSystem::open(const char* name, data_file_mode mode,
                                          bool tell_created) {
  run_actions(Call::kOpen, name);
  NameFaults& faults = faults_[name];
  // Refused opens count too, so the numbers given to refuse_open are tries, not successes.
  const int count = ++faults.opens[mode];
  const std::vector<int>& refused = faults.refused_opens[mode];
  const bool scripted = std::find(refused.begin(), refused.end(), count) != refused.end();

  std::string target;
  std::shared_ptr<Node> node = resolve(name, &target);
  bool ok = !scripted;
  bool made = false;
  bool busy = false;
  if (ok && node == nullptr) {
    // read_existing never creates. `target` is empty when resolve gave up on a chain of links, or
    // for an empty name.
    ok = mode != data_file_mode::read_existing && !target.empty();
    if (ok) {
      node = std::make_shared<Node>();
      // Entered under the resolved name: an open through a symbolic link whose target is missing
      // makes the target and leaves the link in place.
      entries_[target] = node;
      made = true;
    }
  } else if (ok) {
    ok = !node->directory &&
         std::find(node->refused.begin(), node->refused.end(), mode) == node->refused.end();
    // A file held to_delete keeps the other modes out, and another mode
    // keeps to_delete out: busy.
    if (ok && windows_) {
      bool held_to_delete = false;
      for (const auto& [handle, open] : open_) {
        held_to_delete =
            held_to_delete || (open.node == node && open.mode == data_file_mode::to_delete);
      }
      busy = mode == data_file_mode::to_delete ? held_by_other_modes(*node, false) : held_to_delete;
      ok = !busy;
    }
  }
  log(Call::kOpen, name, ok, 0, mode);
  if (!ok) return {.busy = busy};

  const FileHandle handle = next_handle_++;
  // The position starts at 0 and the bytes stay in every mode, replace included: old content
  // beyond what is then written goes only by a cut.
  open_.emplace(handle, Open{node, name, mode});
  most_open_ = std::max(most_open_, ++open_now_);
  return {.file = handle, .created = tell_created && made};
}

std::size_t MemoryFileSystem::read(FileHandle file, char* buffer, std::size_t size) {
  Open* open = find(file);
  if (open == nullptr || !reads(open->mode)) {
    log(Call::kRead, open ? open->name : "", false);
    return 0;
  }
  const std::string& bytes = open->node->bytes;
  // A cut or change_file may have left the position beyond the end. With position 10 and 4 bytes
  // this gives 4 - 4 = 0, where a plain subtraction would wrap round, and copy below would throw
  // for a start beyond the end.
  const std::size_t n = std::min(size, bytes.size() - std::min(open->position, bytes.size()));
  bytes.copy(buffer, n, std::min(open->position, bytes.size()));
  open->position += n;
  log(Call::kRead, open->name, true, n);
  return n;
}

FileSystem::Written MemoryFileSystem::write(FileHandle file, std::string_view bytes) {
  if (const Open* open = find(file)) run_actions(Call::kWrite, open->name);
  // Looked up again, since the action may have closed this handle.
  Open* open = find(file);
  if (open == nullptr || reads(open->mode)) {
    log(Call::kWrite, open ? open->name : "", false);
    return {};
  }
  NameFaults& faults = faults_[open->name];
  // Checked before the write is counted, so a stalled write uses up no number of short_write:
  // after stall_writes for 2 and short_write with `nth` 1, it is the third call that is cut short.
  if (faults.stalled_writes != 0) {
    if (faults.stalled_writes > 0) --faults.stalled_writes;
    log(Call::kWrite, open->name, false);
    return {.busy = true};
  }
  std::size_t n = bytes.size();
  if (const auto fault = faults.short_writes.find(++faults.writes);
      fault != faults.short_writes.end()) {
    n = std::min(n, fault->second);
  }
  std::string& content = open->node->bytes;
  // Moved to the end at each write, so that what another open has added meanwhile is kept. Until
  // its first write an append open reports position 0.
  if (open->mode == data_file_mode::append) open->position = content.size();
  // When the file has been cut below the position, the gap is filled with zero bytes.
  if (content.size() < open->position) content.resize(open->position);
  // Overwrites what lies in the way and lengthens the file by the rest: with 10 bytes, position 8
  // and 5 to store, 2 are replaced by 5, which makes 13.
  content.replace(open->position, std::min(n, content.size() - open->position), bytes.substr(0, n));
  open->position += n;
  log(Call::kWrite, open->name, n == bytes.size(), n);
  return {.bytes = n};
}

std::optional<std::uint64_t> MemoryFileSystem::position(FileHandle file) {
  Open* open = find(file);
  log(Call::kPosition, open ? open->name : "", open != nullptr);
  if (open == nullptr) return std::nullopt;
  return open->position;
}

bool MemoryFileSystem::cut(FileHandle file, std::uint64_t length) {
  Open* open = find(file);
  const bool ok = open != nullptr && !reads(open->mode) && !faults_[open->name].refuse_cut;
  log(Call::kCut, open ? open->name : "", ok, static_cast<std::size_t>(length));
  if (!ok) return false;
  std::string& content = open->node->bytes;
  // A length beyond the end changes nothing, yet counts as done. The position stays where it was,
  // even if it now lies past the end.
  if (length < content.size()) content.resize(static_cast<std::size_t>(length));
  return true;
}

std::optional<std::uint64_t> MemoryFileSystem::length(FileHandle file) {
  Open* open = find(file);
  log(Call::kLength, open ? open->name : "", open != nullptr);
  if (open == nullptr) return std::nullopt;
  return open->node->bytes.size();
}

std::optional<bool> MemoryFileSystem::names(const char* name, FileHandle file) {
  run_actions(Call::kNames, name);
  const Open* open = find(file);
  log(Call::kNames, name, open != nullptr);
  if (open == nullptr) return std::nullopt;
  // Compares nodes, not names: a hard link to the open file answers true, a name deleted or given
  // to a new file answers false.
  return resolve(name) == open->node;
}

FileSystem::Lock MemoryFileSystem::lock(FileHandle file, const char* name) {
  return take_lock(file, name, false);
}

FileSystem::Lock MemoryFileSystem::lock_shared(FileHandle file, const char* name) {
  return take_lock(file, name, true);
}

FileSystem::Lock MemoryFileSystem::take_lock(FileHandle file, const char* name, bool shared) {
  if (const Open* open = find(file)) run_actions(Call::kLock, open->name);
  Open* open = find(file);
  if (open == nullptr || no_locks_) {
    log(Call::kLock, open ? open->name : "", false);
    return Lock::unsupported;
  }
  Node& node = *open->node;
  // Another program's lock, or one that another open of this program holds
  // (which this program would wait for in vain), is never had; shared locks
  // go together.
  bool had = node.locked_elsewhere == 0 && (node.locked_by == kNoFile || node.locked_by == file);
  // Counted after `had` is worked out, and for shared tries too: with 2, two tries are busy and
  // the third finds 0.
  if (node.locked_elsewhere > 0) --node.locked_elsewhere;
  // An exclusive lock also needs that no other open shares the node; a share held by this same
  // handle is no hindrance.
  if (!shared) {
    had = had && std::all_of(node.shared_by.begin(), node.shared_by.end(),
                             [file](FileHandle by) { return by == file; });
  }
  log(Call::kLock, open->name, had);
  if (!had) return Lock::busy;
  if (shared) {
    node.shared_by.push_back(file);
  } else {
    node.locked_by = file;
  }
  // The lock is taken in both cases and stays until close, so a caller told `deleted` still holds
  // it on a file its name no longer gives.
  return resolve(name) == open->node ? Lock::held : Lock::deleted;
}

bool MemoryFileSystem::close(FileHandle file) {
  const auto open = open_.find(file);
  if (open == open_.end()) {
    log(Call::kClose, "", false);
    return false;
  }
  // Node and name are copied out because erasing the open destroys them.
  const std::shared_ptr<Node> node = open->second.node;
  if (node->locked_by == file) node->locked_by = kNoFile;
  node->shared_by.erase(std::remove(node->shared_by.begin(), node->shared_by.end(), file),
                        node->shared_by.end());
  const std::string name = open->second.name;
  open_.erase(open);
  // A file deleted while it was open goes with its last close.
  if (node->doomed && std::none_of(open_.begin(), open_.end(),
                                   [&](const auto& other) { return other.second.node == node; })) {
    for (auto entry = entries_.begin(); entry != entries_.end();) {
      entry = entry->second == node ? entries_.erase(entry) : std::next(entry);
    }
  }
  --open_now_;
  // The handle is gone and its locks are released even when an error is reported, so a second
  // close finds nothing and also fails.
  const bool ok = !faults_[name].fail_close;
  log(Call::kClose, name, ok);
  return ok;
}

FileSystem::Removal MemoryFileSystem::remove(const char* name) {
  run_actions(Call::kRemove, name);
  // Found without resolve, so that a symbolic link is deleted itself and not its target.
  const auto entry = entries_.find(name);
  bool ok = entry != entries_.end() && !entry->second->directory && !faults_[name].refuse_remove;
  if (ok && windows_ && held_by_other_modes(*entry->second, true)) {
    log(Call::kRemove, name, false);
    return Removal::busy;
  }
  log(Call::kRemove, name, ok);
  if (!ok) return Removal::refused;
  const bool open = std::any_of(open_.begin(), open_.end(), [&](const auto& other) {
    return other.second.node == entry->second;
  });
  // Only opens in to_delete or replace can be left here. The entry waits for close to erase it;
  // otherwise the name goes at once and open handles keep the node alive.
  if (windows_ && open) {
    entry->second->doomed = true;
  } else {
    entries_.erase(entry);
  }
  return Removal::done;
}

// Tells how many growths fit, taken in order up to the first that does not: with room for 10,
// growths of 4, 5 and 3 give 2. `room_` itself is not reduced, so each call starts from the full
// amount.
std::size_t MemoryFileSystem::room_for(std::span<const Growth> growths) {
  if (!room_) return growths.size();
  std::size_t room = *room_;
  std::size_t fit = 0;
  for (const Growth& growth : growths) {
    if (find(growth.file) == nullptr || growth.bytes > room) break;
    room -= static_cast<std::size_t>(growth.bytes);
    ++fit;
  }
  return fit;
}

}  // namespace gpa
