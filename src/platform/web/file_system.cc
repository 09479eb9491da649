// The data files in a web page: files of the site's folder in the browser's
// Origin Private File System, which the page's worker script
// (gpa_worker.js) opens with synchronous access handles. A write is in the
// browser's file when the call returns. The worker keeps each open file
// from a deletion by another tab of the site, as a system where an open file
// cannot be deleted does; the lock of a file is a Web Lock of the site.
#include "platform/file_system.h"

#include <cstdint>

#include "platform/web/page.h"

namespace gpa {
namespace {

static_assert(static_cast<int>(data_file_mode::append) == 0 &&
                  static_cast<int>(data_file_mode::replace) == 1 &&
                  static_cast<int>(data_file_mode::read_or_create) == 2 &&
                  static_cast<int>(data_file_mode::read_existing) == 3 &&
                  static_cast<int>(data_file_mode::to_delete) == 4,
              "gpa_worker.js numbers the modes so");
static_assert(static_cast<int>(FileSystem::Lock::held) == 0 &&
                  static_cast<int>(FileSystem::Lock::deleted) == 1 &&
                  static_cast<int>(FileSystem::Lock::busy) == 2 &&
                  static_cast<int>(FileSystem::Lock::unsupported) == 3,
              "gpa_worker.js numbers the lock's answers so");
static_assert(static_cast<int>(FileSystem::Removal::done) == 0 &&
                  static_cast<int>(FileSystem::Removal::refused) == 1 &&
                  static_cast<int>(FileSystem::Removal::busy) == 2,
              "gpa_worker.js numbers the removal's answers so");

int page_file(FileHandle file) { return static_cast<int>(file); }

std::optional<std::uint64_t> known(double value) {
  if (value < 0) return std::nullopt;
  return static_cast<std::uint64_t>(value);
}

// Every call tries once: an open, a lock or a deletion that another tab of
// the site keeps out for now answers busy.
class WebFileSystem final : public FileSystem {
 public:
  Opened open(const char* name, data_file_mode mode, bool /*tell_created*/) override {
    int created = 0;
    const int file = gpa_page_open(name, static_cast<int>(mode), &created);
    if (file >= 0) return {file, false, created != 0};
    return {kNoFile, file == web::kPageBusy, false};
  }

  std::size_t read(FileHandle file, char* buffer, std::size_t size) override {
    return gpa_page_read(page_file(file), buffer, size);
  }

  bool seek(FileHandle file, std::uint64_t offset) override {
    return gpa_page_seek(page_file(file), static_cast<double>(offset)) == 1;
  }

  // A file of the browser takes what it has room for at once, or refuses.
  Written write(FileHandle file, std::string_view bytes) override {
    return {gpa_page_write(page_file(file), bytes.data(), bytes.size()), false};
  }

  std::optional<std::uint64_t> position(FileHandle file) override {
    return known(gpa_page_position(page_file(file)));
  }

  bool cut(FileHandle file, std::uint64_t length) override {
    return gpa_page_cut(page_file(file), static_cast<double>(length)) == 1;
  }

  bool close(FileHandle file) override { return gpa_page_close(page_file(file)) == 1; }

  std::optional<std::uint64_t> length(FileHandle file) override {
    return known(gpa_page_length(page_file(file)));
  }

  std::optional<bool> names(const char* name, FileHandle file) override {
    const int same = gpa_page_names(name, page_file(file));
    if (same < 0) return std::nullopt;
    return same == 1;
  }

  // The lock is a Web Lock of the site, and the worker asks the browser
  // whether the name still gives the file once the lock is had.
  Lock lock(FileHandle file, const char* name) override {
    return static_cast<Lock>(gpa_page_lock(page_file(file), name, 0));
  }

  Lock lock_shared(FileHandle file, const char* name) override {
    return static_cast<Lock>(gpa_page_lock(page_file(file), name, 1));
  }

  Removal remove(const char* name) override { return static_cast<Removal>(gpa_page_remove(name)); }
};

}  // namespace

FileSystem& native_file_system() {
  static WebFileSystem files;
  return files;
}

}  // namespace gpa
