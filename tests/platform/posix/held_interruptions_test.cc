// The rule of HeldInterruptions on a POSIX system, in child processes set up
// as the program is (start_process): a signal that ends the program ends it
// at once when nothing is held, and when something is, it takes effect when
// the last holder goes, not before; an interruption the program was started
// to ignore stays ignored. Each child writes a letter at each step it
// reaches, so the letters show where it ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/process.h"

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

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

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
  for (const int signal : kInterruptions) {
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
  for (const int signal : kInterruptions) {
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
