// The lock of the operating system's file system against another process
// that really holds it: a try answers busy at once, the wait above it by the
// real clock lasts at least its bound and takes a lock let go meanwhile, and
// whether the file still has its name is asked once the lock is had, not
// before the wait.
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

#include "console/world.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "records/hours_lock.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

using Steady = std::chrono::steady_clock;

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

using NativeLock = InTempDir;

// The file system tries once: a lock that another process holds is busy at
// once, also for a shared lock, and had once the holder lets go.
TEST_F(NativeLock, ALockHeldElsewhereIsBusyAtOnce) {
  FileSystem& files = native_file_system();
  const FileHandle file = files.open("HOURS", data_file_mode::append).file;
  ASSERT_NE(kNoFile, file);
  {
    const LockHolder holder("HOURS", 60'000, false);
    ASSERT_TRUE(holder.holding());
    EXPECT_EQ(FileSystem::Lock::busy, files.lock(file, "HOURS"));
    EXPECT_EQ(FileSystem::Lock::busy, files.lock_shared(file, "HOURS"));
  }  // the holder lets go and ends
  EXPECT_EQ(FileSystem::Lock::held, files.lock(file, "HOURS"));
  files.close(file);
}

// The wait above the file system, against a real holder, by the real clock:
// an addition's lock of HOURS waits at least its bound for a holder that
// keeps the lock, and gets the lock once a holder lets go within it.
TEST_F(NativeLock, TheWaitOutlastsNoBoundAndTakesALockLetGo) {
  constexpr std::int64_t kBoundNs = 300'000'000;
  const UseWorld world({nullptr, nullptr, &native_file_system(), &native_clock(), kBoundNs});
  {
    const LockHolder holder("HOURS", 60'000, false);
    ASSERT_TRUE(holder.holding());
    LockedFiles locked;
    const Steady::time_point start = Steady::now();
    EXPECT_EQ(HoursLock::busy, lock_hours(locked, LockedFiles::hours_and_points));
    EXPECT_GE(Steady::now() - start, std::chrono::nanoseconds(kBoundNs)) << "gave up early";
  }
  const UseWorld longer({nullptr, nullptr, &native_file_system(), &native_clock(), kWaitNs});
  const LockHolder holder("HOURS", 200, false);
  ASSERT_TRUE(holder.holding());
  LockedFiles locked;
  const Steady::time_point start = Steady::now();
  EXPECT_EQ(HoursLock::held, lock_hours(locked, LockedFiles::hours_and_points));
  EXPECT_GE(Steady::now() - start, std::chrono::milliseconds(150)) << "not waited for";
}

// The holder deletes HOURS while this process waits, then lets go: the lock
// is had on a file that has lost its name, which only a look made after the
// wait can tell; the addition's lock then opens HOURS again by its name.
TEST_F(NativeLock, AFileDeletedDuringTheWaitIsToldOnceTheLockIsHad) {
  FileSystem& files = native_file_system();
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "deleted before the holder lets go" : "kept");
    {
      const LockHolder holder("HOURS", 300, deleted);
      ASSERT_TRUE(holder.holding());
      const FileHandle file = files.open("HOURS", data_file_mode::append).file;
      ASSERT_NE(kNoFile, file);
      FileSystem::Lock got = files.lock(file, "HOURS");
      while (got == FileSystem::Lock::busy) got = files.lock(file, "HOURS");
      EXPECT_EQ(deleted ? FileSystem::Lock::deleted : FileSystem::Lock::held, got);
      files.close(file);
    }
    {
      const LockHolder holder("HOURS", 300, deleted);
      ASSERT_TRUE(holder.holding());
      LockedFiles locked;
      ASSERT_EQ(HoursLock::held, lock_hours(locked, LockedFiles::hours_only));
      EXPECT_EQ(true, locked.hours->is_named("HOURS")) << "the HOURS the name gives now";
    }
    files.remove("HOURS");
  }
}

#if defined(__linux__) && defined(__NR_statx)
// In a process whose statx the system refuses (as a seccomp filter of a
// container may, with EPERM), the same check by fstat and stat: a HOURS that
// keeps a second name, deleted after its open, is told deleted (its count of
// names alone would not tell it).
TEST_F(NativeLock, WhereStatxIsRefusedTheFileNumbersComeFromStat) {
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
    const FileHandle file = files.open("HOURS", data_file_mode::append).file;
    if (file == kNoFile || ::link("HOURS", "BACKUP") != 0 ||
        files.lock(file, "HOURS") != FileSystem::Lock::held ||
        files.remove("HOURS") != FileSystem::Removal::done) {
      ::_exit(4);
    }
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
