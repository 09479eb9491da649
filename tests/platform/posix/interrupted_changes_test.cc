// The table of tests/program/interrupted_changes_test.cc with real processes
// and real signals: a child set up as the program is (start_process) runs a
// dialogue on the real files of a fresh folder, and at the window, right
// before one call of a change of the files, sends itself the signal. The
// program's own handlers must hold it until the change is done and then end
// the child as the signal ends it by default, before the next change: the
// files show both, HOURS and GPTS paired and GPA its old text or the new
// one, each dialogue's second change not made.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/process.h"
#include "support/ending_signals.h"
#include "support/in_process.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

// The operating system's file system, which runs an action right before the
// `nth` call of one kind on one name.
class HookedFileSystem final : public FileSystem {
 public:
  enum class Call { write, cut, remove };
  HookedFileSystem(Call call, std::string name, int nth, std::function<void()> action)
      : call_(call), name_(std::move(name)), left_(nth), action_(std::move(action)) {}

  using FileSystem::open;
  Opened open(const char* name, data_file_mode mode, bool tell_created) override {
    const Opened opened = real_.open(name, mode, tell_created);
    if (opened.file != kNoFile) names_[opened.file] = name;
    return opened;
  }
  std::size_t read(FileHandle file, char* buffer, std::size_t size) override {
    return real_.read(file, buffer, size);
  }
  bool seek(FileHandle file, std::uint64_t offset) override { return real_.seek(file, offset); }
  Written write(FileHandle file, std::string_view bytes) override {
    before(Call::write, names_[file]);
    return real_.write(file, bytes);
  }
  std::optional<std::uint64_t> position(FileHandle file) override { return real_.position(file); }
  bool cut(FileHandle file, std::uint64_t length) override {
    before(Call::cut, names_[file]);
    return real_.cut(file, length);
  }
  bool close(FileHandle file) override {
    names_.erase(file);
    return real_.close(file);
  }
  std::optional<std::uint64_t> length(FileHandle file) override { return real_.length(file); }
  std::optional<bool> names(const char* name, FileHandle file) override {
    return real_.names(name, file);
  }
  Lock lock(FileHandle file, const char* name) override { return real_.lock(file, name); }
  Lock lock_shared(FileHandle file, const char* name) override {
    return real_.lock_shared(file, name);
  }
  Removal remove(const char* name) override {
    before(Call::remove, name);
    return real_.remove(name);
  }
  std::size_t room_for(std::span<const Growth> growths) override { return real_.room_for(growths); }

 private:
  void before(Call call, const std::string& name) {
    if (call == call_ && name == name_ && left_ > 0 && --left_ == 0) action_();
  }

  FileSystem& real_ = native_file_system();
  Call call_;
  std::string name_;
  int left_;
  std::function<void()> action_;
  std::map<FileHandle, std::string> names_;
};

class NoConsole final : public ByteSink {
 public:
  std::size_t write(std::string_view bytes) override { return bytes.size(); }
};

struct Files {
  std::optional<std::string> hours, gpts, gpa;  // nothing: no file of the name
};

struct Window {
  const char* name;
  Files before;
  const char* typed;  // two changes: the signal must end the child before the second
  rlim_t file_size_limit;
  HookedFileSystem::Call call;
  const char* call_on;
  Files after;
};

const Window kWindows[] = {
    {"between the two records of an addition",
     {"4 ", "16 ", {}},
     "a\n85\n3\na\n85\n3\ng\n",
     RLIM_INFINITY,
     HookedFileSystem::Call::write,
     "GPTS",
     {"4 3 ", "16 9 ", {}}},
    // GPTS is at the file-size limit: its record is refused, and HOURS's is
    // taken back.
    {"during the take-back of an addition whose GPTS took none of its record",
     {{}, "16 16 ", {}},
     "a\n85\n3\na\n85\n3\ng\n",
     6,
     HookedFileSystem::Call::cut,
     "HOURS",
     {"", "16 16 ", {}}},
    {"between option F's deletions",
     {"4 ", "16 ", "4.00"},
     "f\na\n85\n3\ng\n",
     RLIM_INFINITY,
     HookedFileSystem::Call::remove,
     "HOURS",
     {}},
    {"between option E's write over GPA and the cut of its old tail",
     {{}, {}, "2.9167"},
     "e\n9\n3\nc\ne\n10\n4\na\ng\n",
     RLIM_INFINITY,
     HookedFileSystem::Call::cut,
     "GPA",
     {{}, {}, "3.00"}},
};

void put(const TempDir& dir, const char* name, const std::optional<std::string>& bytes) {
  if (bytes) write_file(dir.file(name), *bytes);
}

TEST(InterruptedChangesByRealSignals, EachSignalTakesEffectOnceTheChangeIsDone) {
  for (const int signal : ending_signals()) {
    for (const Window& window : kWindows) {
      SCOPED_TRACE(std::string(window.name) + ", signal " + std::to_string(signal));
      const TempDir dir;
      put(dir, "HOURS", window.before.hours);
      put(dir, "GPTS", window.before.gpts);
      put(dir, "GPA", window.before.gpa);
      const pid_t pid = ::fork();
      if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) ::_exit(2);
        const rlimit no_core{0, 0};  // SIGQUIT's default action dumps a core
        ::setrlimit(RLIMIT_CORE, &no_core);
        const rlimit file_size{window.file_size_limit, window.file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &file_size);
        // As a shell starts a program, also where this test was started in
        // the background, with SIGINT and SIGQUIT ignored (which the program
        // keeps).
        ::signal(signal, SIG_DFL);
        start_process();
        HookedFileSystem files(window.call, window.call_on, 1,
                               [signal] { ::kill(::getpid(), signal); });
        NoConsole console;
        InProcessProgram program(window.typed, console, &files);
        program.run();
        end_process();
      }
      ASSERT_GT(pid, 0);
      int status = 0;
      ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
          << "ended with status " << status;
      EXPECT_EQ(window.after.hours, read_file(dir.file("HOURS")));
      EXPECT_EQ(window.after.gpts, read_file(dir.file("GPTS")));
      EXPECT_EQ(window.after.gpa, read_file(dir.file("GPA")));
    }
  }
}

}  // namespace
}  // namespace gpa::testing
