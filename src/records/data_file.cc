#include "records/data_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "console/world.h"
#include "platform/process.h"
#include "records/hours_lock.h"

namespace gpa {

std::size_t DataFileStream::FileSource::read(char* buffer, std::size_t size) {
  if (short_read_ || stream_.file_ == kNoFile) return 0;
  const std::size_t got = stream_.files_.read(stream_.file_, buffer, size);
  if (got < size) short_read_ = true;
  return got;
}

FileSystem::Opened DataFileStream::open_file(FileSystem& files, const char* name,
                                             data_file_mode mode, Wait* wait) {
  // Only a report needs to know whether it made GPA.
  const bool tell_created = mode == data_file_mode::replace;
  FileSystem::Opened opened = files.open(name, mode, tell_created);
  if (!opened.busy) return opened;
  std::optional<Wait> own;
  if (wait == nullptr) wait = &own.emplace();
  while (opened.busy && wait->pause()) opened = files.open(name, mode, tell_created);
  return opened;
}

DataFileStream::DataFileStream(const char* name, data_file_mode mode, Wait* wait)
    : files_(file_system()),
      name_(name),
      opened_(open_file(files_, name, mode, wait)),
      created_(opened_.created),
      file_(opened_.file),
      source_(*this),
      reader_(source_, buffer_.data(), buffer_.size()) {
  if (file_ == kNoFile) set_failed();
}

DataFileStream::~DataFileStream() { close_data_file(*this); }

std::string_view DataFileStream::read_run() {
  if (!good()) {
    set_failed();
    return {};
  }
  const std::string_view run = reader_.next_run();
  if (run.empty()) {
    set_at_end();
    set_failed();
  }
  return run;
}

void DataFileStream::write(std::string_view text) {
  if (file_ == kNoFile) return;
  while (!text.empty()) {
    const std::size_t room = std::min(buffer_.size() - held_, text.size());
    std::memcpy(buffer_.data() + held_, text.data(), room);
    held_ += room;
    text.remove_prefix(room);
    if (held_ == buffer_.size()) flush();
  }
}

std::size_t DataFileStream::send(std::string_view bytes, bool from_start) {
  if (from_start && !files_.seek(file_, 0)) return 0;
  std::string_view rest = bytes;
  Wait stalled;  // from the first write that took nothing
  while (!rest.empty()) {
    const FileSystem::Written written = files_.write(file_, rest);
    stored_ += written.bytes;
    rest.remove_prefix(written.bytes);
    if (rest.empty() || !written.busy) break;
    if (written.bytes != 0) stalled.restart();
    if (!stalled.pause()) break;
  }
  return bytes.size() - rest.size();
}

bool DataFileStream::flush() {
  if (file_ == kNoFile) return false;
  const std::string_view held(buffer_.data(), held_);
  held_ = 0;
  return send(held) == held.size();
}

bool DataFileStream::replace_with(std::string_view text) {
  assert(text.size() < buffer_.size());
  if (file_ == kNoFile) return false;
  // The old content's first bytes, one more than the text has: all of it
  // when it is no longer than the text, and otherwise it has a tail to cut.
  const std::size_t asked = text.size() + 1;
  const std::size_t old_size = files_.read(file_, buffer_.data(), asked);
  const bool longer = old_size == asked;
  // Where the disk tells ahead that what the file grows by would not fit,
  // nothing changes. (A file that does not grow needs no asking.)
  const FileSystem::Growth growth[] = {{file_, longer ? 0 : text.size() - old_size}};
  if (growth[0].bytes != 0 && files_.room_for(growth) == 0) return false;
  const std::size_t stored = send(text, true);
  if (stored == text.size() && (!longer || files_.cut(file_, text.size()))) return true;
  // The old bytes that the text covered go back, and what it added past the
  // old end is cut off.
  send({buffer_.data(), std::min(stored, old_size)}, true);
  if (!longer && stored > old_size) files_.cut(file_, old_size);
  return false;
}

bool DataFileStream::take_back() {
  if (file_ == kNoFile) return false;
  held_ = 0;
  if (stored_ == 0) return true;
  const std::optional<std::uint64_t> end = files_.position(file_);
  if (!end || *end < stored_) return false;
  const std::optional<std::uint64_t> length = files_.length(file_);
  if (!length || *length != *end || !files_.cut(file_, *end - stored_)) return false;
  stored_ = 0;
  return true;
}

FileSystem::Lock DataFileStream::lock() {
  if (file_ == kNoFile) return FileSystem::Lock::unsupported;
  return files_.lock(file_, name_);
}

FileSystem::Lock DataFileStream::lock_shared() {
  if (file_ == kNoFile) return FileSystem::Lock::unsupported;
  return files_.lock_shared(file_, name_);
}

std::optional<bool> DataFileStream::is_named(const char* name) {
  if (file_ == kNoFile) return std::nullopt;
  return files_.names(name, file_);
}

bool DataFileStream::is_hours_or_points() {
  if (file_ == kNoFile) return false;
  for (const char* name : {kHoursFile, kGradePointsFile}) {
    if (files_.names(name, file_).value_or(false)) return true;
  }
  return false;
}

std::size_t room_for(std::span<const FileGrowth> growths) {
  // Two files at most: an addition's records.
  constexpr std::size_t kMost = 2;
  std::array<FileSystem::Growth, kMost> asked{};
  std::size_t count = 0;
  for (const FileGrowth& growth : growths) {
    if (growth.file.file_ == kNoFile || count == kMost) break;
    asked[count++] = {growth.file.file_, growth.bytes};
  }
  if (count == 0) return 0;
  return growths.front().file.files_.room_for({asked.data(), count});
}

DataFileStream open_data_file(const char* name, data_file_mode mode) {
  return DataFileStream(name, mode);
}

void close_data_file(DataFileStream& file) {
  if (file.file_ == kNoFile) return;
  file.flush();
  file.files_.close(file.file_);
  file.file_ = kNoFile;
}

namespace {

// Deletes `name`, trying again within a wait of its own while another
// program's open of the file keeps the deletion out.
FileSystem::Removal remove_file(const char* name) {
  FileSystem& files = file_system();
  FileSystem::Removal removal = files.remove(name);
  if (removal != FileSystem::Removal::busy) return removal;
  Wait wait;
  while (removal == FileSystem::Removal::busy && wait.pause()) removal = files.remove(name);
  return removal;
}

}  // namespace

bool delete_user_files() {
  LockedFiles locked;
  // When HOURS cannot be opened, no addition can open it either: the files
  // are deleted without the lock.
  const HoursLock hours = lock_hours(locked, LockedFiles::hours_only);
  if (hours == HoursLock::busy) return true;
  const HeldInterruptions held;  // Ctrl-C and the like wait for all three deletions
  // Under the lock GPTS goes first: an addition that opens HOURS after HOURS
  // is gone opens GPTS after it is gone too. Without it (no HOURS could be
  // held, maybe as another program holds it open) HOURS goes first. A file
  // that another program kept from being deleted all the wait keeps the
  // other one, so that the two still pair.
  const bool hours_held = hours == HoursLock::held;
  const char* const first = hours_held ? kGradePointsFile : kHoursFile;
  const char* const second = hours_held ? kHoursFile : kGradePointsFile;
  if (remove_file(first) != FileSystem::Removal::busy) remove_file(second);
  remove_file(kGpaFile);
  return true;
}  // the HOURS it locked closes here, and releases the lock

}  // namespace gpa
