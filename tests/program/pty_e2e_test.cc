// The built program on a terminal, as a person at the keyboard meets it: the
// menu is on the screen before anything is typed, and the program holds no
// data file open while it waits.
#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#if __has_include(<pty.h>)
#include <pty.h>  // forkpty: Linux
#elif __has_include(<libutil.h>)
#include <libutil.h>  // FreeBSD
#else
#include <util.h>  // macOS, NetBSD, OpenBSD
#endif
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "support/host_checks.h"
#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(20);

// The program running on the slave side of a pseudo-terminal in `dir`.
class OnTerminal {
 public:
  explicit OnTerminal(const std::string& dir) {
    // The screen shows exactly the program's bytes: no line feed turned into
    // CR LF on the way out, and the typed keys not echoed among them.
    termios settings{};
    cfmakeraw(&settings);
    settings.c_lflag |= ICANON | ISIG;
    settings.c_iflag |= ICRNL;
    settings.c_cflag |= CS8 | CREAD;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VEOF] = 4;
    pid_ = ::forkpty(&master_, nullptr, &settings, nullptr);
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      exec_gpa();
    }
  }
  ~OnTerminal() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  OnTerminal(const OnTerminal&) = delete;
  OnTerminal& operator=(const OnTerminal&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  pid_t pid() const { return pid_; }

  // Reads the screen until it ends with `text`, or the terminal closes, or
  // the patience runs out; returns everything read since the last call.
  std::string read_until(std::string_view text) {
    std::string screen;
    const auto deadline = Clock::now() + kPatience;
    while (!screen.ends_with(text)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      pollfd fd{master_, POLLIN, 0};
      const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char buffer[4096];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // EIO: the program has closed the terminal
      screen.append(buffer, static_cast<std::size_t>(got));
    }
    return screen;
  }

  void type(std::string_view keys) {
    ASSERT_EQ(static_cast<ssize_t>(keys.size()), ::write(master_, keys.data(), keys.size()));
  }

  // Waits for the program's end: its exit status, or -1 when it did not end
  // by itself within the patience.
  int wait_for_exit() {
    const auto deadline = Clock::now() + kPatience;
    int status = 0;
    while (Clock::now() < deadline) {
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        reaped_ = true;
        while (drain(0)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      drain(10);  // so the program can never block on a full terminal
    }
    return -1;
  }
  // Reads what the terminal holds, waiting up to `milliseconds` for it;
  // false when nothing came.
  bool drain(int milliseconds) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, milliseconds) <= 0) return false;
    char buffer[4096];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    drained_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }
  // What the program showed after the last read_until, up to its end.
  const std::string& drained() const { return drained_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string drained_;
};

// The files inside `dir` that the process `pid` holds open.
std::set<std::string> open_files_in(pid_t pid, const std::string& dir) {
  std::set<std::string> open;
  const std::string fd_dir = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  const std::string inside = std::filesystem::canonical(dir, error).string() + "/";
  for (const auto& entry : std::filesystem::directory_iterator(fd_dir, error)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.starts_with(inside)) open.insert(entry.path().filename().string() + " -> " + target);
  }
  return open;
}

TEST(OnATerminal, TheMenuIsShownBeforeTypingAndGEndsTheProgram) {
  if (!kPosixProgram) GTEST_SKIP() << "a pseudo-terminal: " << kPosixOnly;
  TempDir dir;
  write_file(dir.file("HOURS"), "3 4 ");
  write_file(dir.file("GPTS"), "9 16 ");
  OnTerminal terminal(dir.path());
  ASSERT_TRUE(terminal.started());

  // Nothing has been typed yet: the whole opening must be on the screen.
  EXPECT_EQ(opening(), terminal.read_until("\nInput option "));
  // The open files are looked at where /proc shows the program's process;
  // the dialogue on the terminal is checked everywhere.
  const std::string unseen = proc_in_the_way();
  if (unseen.empty()) {
    const std::string fd_dir = "/proc/" + std::to_string(terminal.pid()) + "/fd";
    ASSERT_TRUE(std::filesystem::is_directory(fd_dir));
    {
      // First make sure the check sees an open file at all: one held here.
      const int held = ::open(dir.file("HOURS").c_str(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(held, 0);
      EXPECT_EQ(1u, open_files_in(::getpid(), dir.path()).size());
      ::close(held);
    }
    EXPECT_EQ(std::set<std::string>{}, open_files_in(terminal.pid(), dir.path()))
        << "at the first menu";
  }

  // Two options that open data files, then the menu again: none stays open.
  terminal.type("bc\n");
  EXPECT_EQ(
      "\nGrade Points\n\n9 16 \n" + std::string(kMenu) + "\nHours\n\n3 4 \n" + std::string(kMenu),
      terminal.read_until(std::string(kMenu) + "\nHours\n\n3 4 \n" + std::string(kMenu)));
  if (unseen.empty()) {
    EXPECT_EQ(std::set<std::string>{}, open_files_in(terminal.pid(), dir.path()))
        << "between turns";
  }

  terminal.type("g\n");
  EXPECT_EQ(0, terminal.wait_for_exit());
  EXPECT_EQ("", terminal.drained()) << "output after g";
  EXPECT_EQ("3 4 ", read_file(dir.file("HOURS")));
  EXPECT_EQ("9 16 ", read_file(dir.file("GPTS")));
  if (!unseen.empty())
    GTEST_SKIP() << "the dialogue on the terminal was checked, the open files not: " << unseen;
}

}  // namespace
}  // namespace gpa::testing
