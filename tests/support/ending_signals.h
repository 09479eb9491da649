// The signals that a test on a POSIX system sends where the program must
// hold them: every one that ends a program by default and that a program can
// catch, but those of a fault in the program and the two the program ignores
// (SIGPIPE, SIGXFSZ). Written out here rather than taken from the program,
// so that a signal the program leaves out is missed by the tests.
#pragma once

#include <signal.h>

#include <vector>

namespace gpa::testing {

inline std::vector<int> ending_signals() {
  std::vector<int> signals = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS};
#ifdef __linux__
  for (const int linux_only : {SIGSTKFLT, SIGPWR, SIGIO}) signals.push_back(linux_only);
#endif
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
#endif
  return signals;
}

}  // namespace gpa::testing
