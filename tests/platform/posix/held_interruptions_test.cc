// The rule of HeldInterruptions on a POSIX system, in child processes set up
// as the program is (start_process): a signal that ends the program ends it
// at once when nothing is held, and when something is, it takes effect when
// the last holder goes, not before, the first of several deciding; an
// interruption the program was started to ignore stays ignored; faults and
// job control are left as they are. Each child writes a letter at each step it
// reaches, so the letters show where it ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/ending_signals.h"

#ifndef GPA_SANITIZED
#define GPA_SANITIZED 0
#endif

namespace gpa::testing {
namespace {

struct ChildEnd {
  std::string steps;  // the letters it wrote
  int signal = 0;     // the signal that ended it, 0 when it exited
  int status = -1;    // its exit status, when it exited
};

void step(int fd, char letter) { (void)!::write(fd, &letter, 1); }

// Runs `body(fd)` in a child process set up as the program is; the child
// exits with status 0 when `body` returns. Its signal disposition before the
// set-up is `disposition` for `signal`.
template <typename Body>
ChildEnd run_child(int signal, void (*disposition)(int), Body body) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const rlimit no_core{0, 0};  // SIGQUIT's default action dumps a core
    ::setrlimit(RLIMIT_CORE, &no_core);
    struct sigaction action {};
    action.sa_handler = disposition;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    start_process();
    body(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildEnd end;
  char letter;
  while (::read(fds[0], &letter, 1) == 1) end.steps += letter;
  ::close(fds[0]);
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return end;
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
  return end;
}

TEST(HeldInterruptions, AHeldSignalTakesEffectWhenTheLastHolderGoesAndNotBefore) {
  // Where each case's child must end: after which letters, and whether by
  // the signal.
  struct Case {
    const char* name;
    void (*body)(int fd, int signal);
    const char* steps;
    bool by_the_signal;
  };
  const Case kCases[] = {
      {"nothing held: at once",
       [](int fd, int signal) {
         step(fd, 'a');
         ::raise(signal);
         step(fd, 'b');
       },
       "a", true},
      {"held: at the release",
       [](int fd, int signal) {
         {
           const HeldInterruptions held;
           ::raise(signal);
           step(fd, 'a');
         }
         step(fd, 'b');
       },
       "a", true},
      {"sent with kill while held",
       [](int fd, int signal) {
         {
           const HeldInterruptions held;
           ::kill(::getpid(), signal);
           step(fd, 'a');
           ::usleep(20'000);
           step(fd, 'b');
         }
         step(fd, 'c');
       },
       "ab", true},
      {"nested: at the release of the outer one",
       [](int fd, int signal) {
         {
           const HeldInterruptions outer;
           {
             const HeldInterruptions inner;
             ::raise(signal);
             step(fd, 'a');
           }
           step(fd, 'b');
         }
         step(fd, 'c');
       },
       "ab", true},
      {"after a release: at once",
       [](int fd, int signal) {
         { const HeldInterruptions held; }
         step(fd, 'a');
         ::raise(signal);
         step(fd, 'b');
       },
       "a", true},
      {"held again after a release: at the second release",
       [](int fd, int signal) {
         { const HeldInterruptions first; }
         {
           const HeldInterruptions second;
           ::raise(signal);
           step(fd, 'a');
         }
         step(fd, 'b');
       },
       "a", true},
      {"none came: nothing happens at the release",
       [](int fd, int) {
         { const HeldInterruptions held; }
         step(fd, 'a');
       },
       "a", false},
      {"the program ends while held: by the signal",
       [](int fd, int signal) {
         const HeldInterruptions held;
         ::raise(signal);
         step(fd, 'a');
         end_process();
       },
       "a", true},
  };
  for (const int signal : ending_signals()) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(signal));
      const ChildEnd end = run_child(signal, SIG_DFL, [&](int fd) { c.body(fd, signal); });
      EXPECT_EQ(c.steps, end.steps);
      if (c.by_the_signal) {
        EXPECT_EQ(signal, end.signal);
      } else {
        EXPECT_EQ(0, end.signal);
        EXPECT_EQ(0, end.status);
      }
    }
  }
}

TEST(HeldInterruptions, AnInterruptionIgnoredAtTheStartStaysIgnored) {
  for (const int signal : ending_signals()) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    const ChildEnd end = run_child(signal, SIG_IGN, [&](int fd) {
      ::raise(signal);
      step(fd, 'a');
      {
        const HeldInterruptions held;
        ::raise(signal);
        step(fd, 'b');
      }
      step(fd, 'c');
    });
    EXPECT_EQ("abc", end.steps);
    EXPECT_EQ(0, end.signal);
    EXPECT_EQ(0, end.status);
  }
}

}  // namespace
}  // namespace gpa::testing

namespace gpa::testing {
namespace {

// Of two signals held at once, the first decides how the program ends, also
// when the second comes while the first is being let go.
TEST(HeldInterruptions, TheFirstOfTwoHeldSignalsDecides) {
  const struct {
    int first, second;
  } kPairs[] = {{SIGINT, SIGTERM}, {SIGTERM, SIGINT}, {SIGUSR1, SIGHUP}, {SIGALRM, SIGQUIT}};
  for (const auto& pair : kPairs) {
    SCOPED_TRACE(std::to_string(pair.first) + " then " + std::to_string(pair.second));
    const ChildEnd end = run_child(pair.first, SIG_DFL, [&](int fd) {
      {
        const HeldInterruptions held;
        ::raise(pair.first);
        ::raise(pair.second);
        step(fd, 'a');
      }
      step(fd, 'b');
    });
    EXPECT_EQ("a", end.steps);
    EXPECT_EQ(pair.first, end.signal);
  }
}

// What the set-up leaves alone: the signals of a fault in the program end it
// at once, held or not, as a crash; those of job control and those ignored by
// default keep their default; SIGPIPE and SIGXFSZ are ignored.
TEST(HeldInterruptions, FaultsStayACrashAndJobControlIsLeftAlone) {
  // The sanitizers catch the faults themselves.
  const bool sanitized = GPA_SANITIZED != 0;
  for (const int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT}) {
    if (sanitized) break;
    SCOPED_TRACE("fault signal " + std::to_string(fault));
    const ChildEnd end = run_child(fault, SIG_DFL, [&](int fd) {
      const HeldInterruptions held;
      step(fd, 'a');
      ::raise(fault);
      step(fd, 'b');
    });
    EXPECT_EQ("a", end.steps);
    EXPECT_EQ(fault, end.signal);
  }
  struct Disposition {
    int signal;
    void (*handler)(int);
  };
  const Disposition kLeft[] = {
      {SIGTSTP, SIG_DFL}, {SIGTTIN, SIG_DFL},  {SIGTTOU, SIG_DFL}, {SIGCONT, SIG_DFL},
      {SIGCHLD, SIG_DFL}, {SIGWINCH, SIG_DFL}, {SIGURG, SIG_DFL},  {SIGSEGV, SIG_DFL},
      {SIGPIPE, SIG_IGN}, {SIGXFSZ, SIG_IGN},
  };
  for (const Disposition& left : kLeft) {
    if (sanitized && left.signal == SIGSEGV) continue;
    SCOPED_TRACE("signal " + std::to_string(left.signal));
    const ChildEnd end = run_child(SIGINT, SIG_DFL, [&](int fd) {
      struct sigaction now {};
      ::sigaction(left.signal, nullptr, &now);
      step(fd, now.sa_handler == left.handler ? 'y' : 'n');
    });
    EXPECT_EQ("y", end.steps);
  }
}

// A stop from the terminal (Ctrl-Z) stops the program while the files are
// being changed, as anywhere, and it goes on when continued.
TEST(HeldInterruptions, JobControlStopsAndContinuesTheProgramWhileHeld) {
  int fds[2];
  ASSERT_EQ(0, ::pipe(fds));
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[1]);
    // A group of its own, with its parent outside it: a group without one
    // (an orphaned one, as where this test was started in the background)
    // is never stopped by SIGTSTP.
    ::setpgid(0, 0);
    start_process();
    const HeldInterruptions held;
    ::raise(SIGTSTP);
    char letter;
    ::_exit(::read(fds[0], &letter, 1) == 1 ? 0 : 1);
  }
  ::close(fds[0]);
  // A program that does not stop is told within 10 seconds, not by ctest.
  int status = 0;
  pid_t seen = 0;
  for (int tries = 0; tries < 10'000 && seen == 0; ++tries) {
    seen = ::waitpid(pid, &status, WUNTRACED | WNOHANG);
    if (seen == 0) ::usleep(1'000);
  }
  if (seen == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "the program did not stop";
  }
  ASSERT_EQ(pid, seen);
  EXPECT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(SIGTSTP, WSTOPSIG(status));
  ::kill(pid, SIGCONT);
  EXPECT_EQ(1, ::write(fds[1], "x", 1));
  ::close(fds[1]);
  ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace gpa::testing
