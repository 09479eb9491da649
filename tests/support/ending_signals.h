// The signals that a test on a POSIX system sends where the program must
// hold them: every one that ends a program by default and that a program can
// catch, but those of a fault in the program and the two the program ignores
// (SIGPIPE, SIGXFSZ). Written out here rather than taken from the program,
// so that a signal the program leaves out is missed by the tests.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace gpa::testing {

// Whether `signal` reaches a handler of a program here at all: an emulator
// of another processor (qemu's) keeps the last real-time signals for itself,
// and one that never reaches a program it can no more hold back than
// SIGKILL.
inline bool reaches_a_program(int signal) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    struct sigaction action {};
    action.sa_handler = [](int) { ::_exit(0); };
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
    ::_exit(1);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Those that reach a program here; the others are named on the output.
inline std::vector<int> ending_signals() {
  std::vector<int> all = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                          SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS};
#ifdef __linux__
  for (const int linux_only : {SIGSTKFLT, SIGPWR, SIGIO}) all.push_back(linux_only);
#endif
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) all.push_back(signal);
#endif
  std::vector<int> signals;
  std::string left_out;
  for (const int signal : all) {
    if (reaches_a_program(signal)) {
      signals.push_back(signal);
    } else {
      left_out += ' ';
      left_out += std::to_string(signal);
    }
  }
  if (!left_out.empty())
    std::printf("signals that reach no program here, left out:%s\n", left_out.c_str());
  return signals;
}

}  // namespace gpa::testing
