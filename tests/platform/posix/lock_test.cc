// The lock of the operating system's file system against another process
// that really holds it: the wait is bounded by the file system's wait, which
// a test may shorten, and counted in 64 bits; the pause between two tries
// grows; and whether the file still has its name is asked once the lock is
// had, not before the wait.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Waits up to `ms` milliseconds for `fd` to be readable or closed.
void wait_on(int fd, int ms) {
  pollfd entry{fd, POLLIN, 0};
  ::poll(&entry, 1, ms);
}

// Another process that takes the lock of `name` and holds it until it is
// told to let go, or until `hold_ms` have passed; then it deletes the file
// when asked to, and ends, which releases the lock.
class LockHolder {
 public:
  LockHolder(const char* name, int hold_ms, bool delete_before_release) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      const int fd = ::open(name, O_RDWR | O_CREAT, 0666);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      const char byte = 'x';
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      wait_on(go[0], hold_ms);
      if (delete_before_release) ::unlink(name);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    go_ = go[1];
    char byte = 0;
    holding_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~LockHolder() {
    if (go_ >= 0) ::close(go_);  // lets go now
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool holding() const { return holding_; }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  bool holding_ = false;
};

// How often this thread has given up the processor of its own accord: once
// for every pause between two tries at a lock. Nothing where the system does
// not tell.
std::optional<long> voluntary_switches() {
  std::ifstream status("/proc/thread-self/status");
  for (std::string line; std::getline(status, line);) {
    const std::string key = "voluntary_ctxt_switches:";
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return std::nullopt;
}

// Sets the native file system's wait for as long as this lives.
class LockWait {
 public:
  explicit LockWait(std::int64_t ns) : previous_(native_file_system().lock_wait_ns()) {
    native_file_system().set_lock_wait_ns(ns);
  }
  ~LockWait() { native_file_system().set_lock_wait_ns(previous_); }
  LockWait(const LockWait&) = delete;
  LockWait& operator=(const LockWait&) = delete;

 private:
  std::int64_t previous_;
};

using NativeLock = InTempDir;

TEST_F(NativeLock, WaitsTenSecondsUnlessTold) {
  EXPECT_EQ(10'000'000'000, native_file_system().lock_wait_ns());
}

// A bound beyond 2^32 nanoseconds (4.29 s), which a wait counted in 32 bits
// never reaches (it would wait until the holder let go, and get the lock);
// the holder holds the lock for longer than that.
TEST_F(NativeLock, ALockHeldElsewhereIsWaitedForUpToTheBoundAndNoLonger) {
  constexpr std::int64_t kBoundNs = 4'500'000'000;
  const LockWait wait(kBoundNs);
  FileSystem& files = native_file_system();
  const LockHolder holder("HOURS", 12'000, false);
  ASSERT_TRUE(holder.holding());
  const FileHandle file = files.open("HOURS", data_file_mode::append);
  ASSERT_NE(kNoFile, file);

  const std::optional<long> switches_before = voluntary_switches();
  const Clock::time_point start = Clock::now();
  const FileSystem::Lock got = files.lock(file, "HOURS");
  const auto waited = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
  const std::optional<long> switches_after = voluntary_switches();
  files.close(file);

  EXPECT_EQ(FileSystem::Lock::busy, got);
  EXPECT_GE(waited.count(), kBoundNs);
  EXPECT_LT(waited.count(), kBoundNs + 1'000'000'000) << "waited past the bound";
  if (!switches_before || !switches_after) GTEST_SKIP() << "the system counts no pauses";
  // Pauses that grow from 50 microseconds to 2 milliseconds take about 2,250
  // tries in 4.5 seconds; pauses that stayed at the first would take tens of
  // thousands.
  const long tries = *switches_after - *switches_before;
  EXPECT_LT(tries, 4'000) << "the pause between tries does not grow";
  EXPECT_GT(tries, 1'000) << "the pause between tries grows past its longest";
}

// The holder deletes HOURS while this process waits, then lets go: the lock
// is had on a file that has lost its name, which only a look made after the
// wait can tell.
TEST_F(NativeLock, AFileDeletedDuringTheWaitIsToldOnceTheLockIsHad) {
  const LockWait wait(5'000'000'000);
  FileSystem& files = native_file_system();
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "deleted before the holder lets go" : "kept");
    const LockHolder holder("HOURS", 300, deleted);
    ASSERT_TRUE(holder.holding());
    const FileHandle file = files.open("HOURS", data_file_mode::append);
    ASSERT_NE(kNoFile, file);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(deleted ? FileSystem::Lock::deleted : FileSystem::Lock::held,
              files.lock(file, "HOURS"));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250)) << "not waited for";
    files.close(file);
    files.remove("HOURS");
  }
}

#if defined(__linux__) && defined(__NR_statx)
// In a process whose statx the system refuses (as a seccomp filter of a
// container may, with EPERM), a file deleted after its open is told by
// fstat's count of names.
TEST_F(NativeLock, WhereStatxIsRefusedTheCountOfNamesComesFromFstat) {
  const pid_t child = ::fork();
  ASSERT_LE(0, child);
  if (child == 0) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_statx, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      ::_exit(3);
    }
    FileSystem& files = native_file_system();
    const FileHandle file = files.open("HOURS", data_file_mode::append);
    if (file == kNoFile || files.remove("HOURS") != FileSystem::Removal::done) ::_exit(4);
    struct stat status;
    if (::fstat(static_cast<int>(file), &status) != 0) ::_exit(5);
    const FileSystem::Lock got = files.lock(file, "HOURS");
    ::_exit(got == FileSystem::Lock::deleted ? 0 : got == FileSystem::Lock::held ? 1 : 2);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no seccomp filter can be set here";
  if (WEXITSTATUS(status) == 5) GTEST_SKIP() << "this C library's fstat goes through statx";
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1: the deleted file was taken for one with a name";
}
#endif

}  // namespace
}  // namespace gpa::testing
