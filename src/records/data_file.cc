#include "records/data_file.h"

#include <algorithm>
#include <cstring>

#include "console/world.h"
#include "platform/process.h"

namespace gpa {

std::size_t DataFileStream::FileSource::read(char* buffer, std::size_t size) {
  if (short_read_ || stream_.file_ == kNoFile) return 0;
  const std::size_t got = stream_.files_->read(stream_.file_, buffer, size);
  if (got < size) short_read_ = true;
  return got;
}

DataFileStream::DataFileStream()
    : source_(*this), reader_(source_, buffer_.data(), buffer_.size()) {
  set_failed();
}

DataFileStream::DataFileStream(FileSystem& files, FileHandle file)
    : files_(&files),
      file_(file),
      source_(*this),
      reader_(source_, buffer_.data(), buffer_.size()) {}

DataFileStream::~DataFileStream() { close(); }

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
    if (held_ == buffer_.size()) send();
  }
}

bool DataFileStream::send() {
  if (file_ == kNoFile) return false;
  if (held_ == 0) return true;
  const std::size_t put = files_->write(file_, {buffer_.data(), held_});
  stored_ += put;
  const bool whole = put == held_;
  held_ = 0;
  return whole;
}

bool DataFileStream::take_back() {
  if (file_ == kNoFile) return false;
  held_ = 0;
  if (stored_ == 0) return true;
  const std::optional<std::uint64_t> end = files_->position(file_);
  if (!end || *end < stored_) return false;
  const std::optional<std::uint64_t> length = files_->length(file_);
  if (!length || *length != *end || !files_->cut(file_, *end - stored_)) return false;
  stored_ = 0;
  return true;
}

bool DataFileStream::clear() {
  if (file_ == kNoFile) return false;
  held_ = 0;
  return files_->cut(file_, 0);
}

FileSystem::Lock DataFileStream::lock() {
  if (file_ == kNoFile) return FileSystem::Lock::none;
  return files_->lock(file_);
}

void DataFileStream::close() {
  if (file_ == kNoFile) return;
  send();
  files_->close(file_);
  file_ = kNoFile;
}

DataFileStream open_data_file(const char* name, data_file_mode mode) {
  FileSystem& files = file_system();
  const FileHandle file = files.open(name, mode);
  if (file == kNoFile) return DataFileStream();
  return DataFileStream(files, file);
}

void close_data_file(DataFileStream& file) { file.close(); }

void delete_user_files() {
  const HeldInterruptions held;  // no Ctrl-C between the deletions
  FileSystem& files = file_system();
  FileHandle hours = kNoFile;
  for (int tries = 1;; ++tries) {
    hours = files.open(kHoursFile, OpenMode::append);
    if (hours == kNoFile) break;
    const FileSystem::Lock lock = files.lock(hours);
    if (lock != FileSystem::Lock::deleted && lock != FileSystem::Lock::busy) break;
    files.close(hours);
    // Deleted meanwhile by another program's option F: the HOURS that an
    // addition would lock now is another file.
    if (lock == FileSystem::Lock::busy || tries == kMostLockTries) return;
  }
  files.remove(kGradePointsFile);
  files.remove(kHoursFile);
  files.remove(kGpaFile);
  if (hours != kNoFile) files.close(hours);
}

}  // namespace gpa
