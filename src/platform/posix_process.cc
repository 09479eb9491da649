// The process on a POSIX system: descriptors 0 and 1 as the console.
#include <signal.h>

#include <csignal>
#include <cstdlib>

#include "platform/posix_streams.h"
#include "platform/process.h"

namespace gpa {

void start_process() {
  // A console that has gone away is not the end of the dialogue: its text is
  // dropped, and the program ends as the input says.
  std::signal(SIGPIPE, SIG_IGN);
  // A data file at the file-size limit refuses the write, as a full disk
  // does, and the addition is taken back.
  std::signal(SIGXFSZ, SIG_IGN);
}

ByteSource& standard_input() {
  static FdByteSource input(0);
  return input;
}

ByteSink& standard_output() {
  static FdByteSink output(1);
  return output;
}

void end_process() { std::_Exit(0); }

namespace {

// How many HeldInterruptions live. The program has one thread.
int held_count = 0;

// The signals that end the program from outside it: Ctrl-C, Ctrl-\, a
// closed terminal and kill's default.
sigset_t interruptions() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGQUIT);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

// Blocked, the signals wait as pending; unblocked, one that came is
// delivered at once and ends the program as it would have.
HeldInterruptions::HeldInterruptions() {
  if (held_count++ == 0) {
    const sigset_t set = interruptions();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
  }
}

HeldInterruptions::~HeldInterruptions() {
  if (--held_count == 0) {
    const sigset_t set = interruptions();
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  }
}

}  // namespace gpa
