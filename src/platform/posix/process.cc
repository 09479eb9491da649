// The process on a POSIX system: descriptors 0 and 1 as the console.
#include "platform/process.h"

#include <signal.h>
#if GPA_COVERAGE
#include <sys/resource.h>
#endif

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "platform/clock.h"
#include "platform/posix/streams.h"

namespace gpa {
namespace {

// The signals that end the program by default and that a user or the system
// sends to end it: Ctrl-C, kill, a terminal that closed, Ctrl-\.
constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// How many HeldInterruptions live, and the signal that came meanwhile (0:
// none). Only the program changes the count; the handler only reads it.
volatile std::sig_atomic_t held = 0;
volatile std::sig_atomic_t held_signal = 0;

// Ends the process as `signal` does by default: its default action back in
// place, and the signal sent again. Inside the handler the signal is blocked
// until the handler returns, and then it ends the process.
void end_as_by_default(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

extern "C" void on_interruption(int signal) {
  if (held > 0) {
    held_signal = signal;
  } else {
    end_as_by_default(signal);
  }
}

}  // namespace

void start_process() {
  // A console that has gone away is not the end of the dialogue: its text is
  // dropped, and the program ends as the input says.
  std::signal(SIGPIPE, SIG_IGN);
  // A data file at the file-size limit refuses the write, as a full disk
  // does, and the addition is taken back.
  std::signal(SIGXFSZ, SIG_IGN);
  // The interruptions end the program as before, but not between the two
  // records of an addition or among the deletions of option F. One that the
  // program was started to ignore stays ignored. The handlers block each
  // other, and a call they interrupt goes on.
  struct sigaction action {};
  action.sa_handler = on_interruption;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int signal : kInterruptions) sigaddset(&action.sa_mask, signal);
  for (const int signal : kInterruptions) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_DFL) {
      ::sigaction(signal, &action, nullptr);
    }
  }
}

// No call to the system: a count and a flag, which the handler reads.
HeldInterruptions::HeldInterruptions() {
  held = held + 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// A signal that comes while the count is being lowered sees it above 0 and
// is held, then found here; one that comes after sees 0 and ends the
// process itself.
HeldInterruptions::~HeldInterruptions() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  held = held - 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (held == 0 && held_signal != 0) end_as_by_default(held_signal);
}

namespace {

class MonotonicClock final : public Clock {
 public:
  std::int64_t now_ns() override {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  }
  void pause(std::int64_t ns) override {
    const timespec wait{static_cast<time_t>(ns / 1'000'000'000),
                        static_cast<long>(ns % 1'000'000'000)};
    ::nanosleep(&wait, nullptr);
  }
};

}  // namespace

Clock& native_clock() {
  static MonotonicClock clock;
  return clock;
}

ByteSource& standard_input() {
  static FdByteSource input(0);
  return input;
}

ByteSink& standard_output() {
  static FdByteSink output(1);
  return output;
}

#if GPA_COVERAGE
// gcov's counters, which the C library's exit would write, but _Exit skips.
extern "C" void __gcov_dump();

namespace {

// Writes the coverage build's counts of this run into the .gcda files beside
// its objects, an interruption waiting until they are written whole. Not
// under a file-size limit, which could cut one short: its counts, and those
// of every later run, would be lost.
void write_coverage_counts() {
  rlimit file_size{};
  if (::getrlimit(RLIMIT_FSIZE, &file_size) != 0 || file_size.rlim_cur != RLIM_INFINITY) return;
  const HeldInterruptions held_while_counts_are_written;
  __gcov_dump();
}

}  // namespace
#endif

void end_process() {
  if (held_signal != 0) end_as_by_default(held_signal);
#if GPA_COVERAGE
  write_coverage_counts();
#endif
  std::_Exit(0);
}

}  // namespace gpa
