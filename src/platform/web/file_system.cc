// The data files in a web page: files of the site's folder in the browser's
// Origin Private File System, which the page's worker script
// (gpa_worker.js) opens with synchronous access handles. A write is in the
// browser's file when the call returns. The worker keeps each open file
// from a deletion by another tab of the site, as a system where an open file
// cannot be deleted does; the lock of a file is a Web Lock of the site.
#include "platform/file_system.h"

#include <cstdint>

#include "platform/process.h"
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

// Calls `attempt` until it answers anything but busy, or until the lock's
// wait has passed since the first try, pausing between two tries as a lock
// of a console system does: from 50 microseconds, doubling, to 2
// milliseconds.
template <typename Attempt>
auto while_busy(std::int64_t wait_ns, Attempt attempt) {
  auto answer = attempt();
  if (!answer.busy) return answer;
  const double start = gpa_page_now_ms();
  double pause_ms = 0.05;
  do {
    gpa_page_pause(pause_ms);
    if (pause_ms < 2) pause_ms *= 2;
    answer = attempt();
  } while (answer.busy && (gpa_page_now_ms() - start) * 1e6 < static_cast<double>(wait_ns));
  return answer;
}

struct OpenTry {
  int file;
  bool busy;
};
struct LockTry {
  FileSystem::Lock lock;
  bool busy;
};
struct RemovalTry {
  FileSystem::Removal removal;
  bool busy;
};

class WebFileSystem final : public FileSystem {
 public:
  FileHandle open(const char* name, data_file_mode mode, bool* created) override {
    int made = 0;
    const OpenTry opened = while_busy(lock_wait_ns(), [&] {
      const int file = gpa_page_open(name, static_cast<int>(mode), &made);
      return OpenTry{file, file == web::kPageBusy};
    });
    if (created != nullptr) *created = opened.file >= 0 && made != 0;
    return opened.file >= 0 ? opened.file : kNoFile;
  }

  std::size_t read(FileHandle file, char* buffer, std::size_t size) override {
    return gpa_page_read(page_file(file), buffer, size);
  }

  std::size_t write(FileHandle file, std::string_view bytes) override {
    return gpa_page_write(page_file(file), bytes.data(), bytes.size());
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

  Lock lock(FileHandle file, const char* name) override { return lock_as(file, name, false); }

  Lock lock_shared(FileHandle file, const char* name) override { return lock_as(file, name, true); }

  Removal remove(const char* name) override {
    const RemovalTry removed = while_busy(lock_wait_ns(), [&] {
      const auto removal = static_cast<Removal>(gpa_page_remove(name));
      return RemovalTry{removal, removal == Removal::busy};
    });
    return removed.removal;
  }

 private:
  Lock lock_as(FileHandle file, const char* name, bool shared) {
    const LockTry locked = while_busy(lock_wait_ns(), [&] {
      const auto lock = static_cast<Lock>(gpa_page_lock(page_file(file), name, shared ? 1 : 0));
      return LockTry{lock, lock == Lock::busy};
    });
    return locked.lock;
  }
};

}  // namespace

FileSystem& native_file_system() {
  static WebFileSystem files;
  return files;
}

}  // namespace gpa
