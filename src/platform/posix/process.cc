// The process on a POSIX system: descriptors 0 and 1 as the console.
#include "platform/process.h"

#include <signal.h>
#if GPA_COVERAGE
#include <sys/resource.h>
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <span>

#include "platform/clock.h"
#include "platform/posix/streams.h"

namespace gpa {
namespace {

// The signals that end the program by default and that it may hold back:
// every one but those of a fault in the program itself (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGTRAP, SIGABRT), which stay a crash, and SIGPIPE and
// SIGXFSZ, which are ignored (a failed write). Those that stop the program
// (SIGTSTP and the like) or are ignored by default are left alone, and so
// job control works as for any program.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
#if defined(__linux__) && defined(SIGIO)
    SIGIO,  // ignored by default elsewhere
#endif
};

// Those and the real-time signals, which end the program by default too.
// SIGRTMIN is not a constant: the C library keeps the first few for itself.
struct HeldSignals {
  int count = 0;
  int signals[std::size(kEndingSignals) + 64] = {};
};

const HeldSignals& held_signals() {
  static const HeldSignals all = [] {
    HeldSignals made;
    for (const int signal : kEndingSignals) made.signals[made.count++] = signal;
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN;
         signal <= SIGRTMAX && made.count < static_cast<int>(std::size(made.signals)); ++signal) {
      made.signals[made.count++] = signal;
    }
#endif
    return made;
  }();
  return all;
}

// How many HeldInterruptions live, and the first signal that came meanwhile
// (0: none). Only the program changes the count; the handler only reads it.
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

// What ends the process when a signal takes effect: end_as_by_default, or a
// test's stand-in, which returns.
InterruptionEnd ending = nullptr;

void take_effect(int signal) {
  if (ending == nullptr) {
    end_as_by_default(signal);
  } else {
    ending(signal);
  }
}

// A signal that comes while nothing is held takes effect at once; one that
// comes while something is, and no other came before it, is kept. One that
// comes after the count went back to 0 and before the kept one took effect
// finds it there: the first decides.
extern "C" void on_interruption(int signal) {
  const int saved = errno;
  if (held > 0) {
    if (held_signal == 0) held_signal = signal;
  } else {
    const int first = held_signal != 0 ? held_signal : signal;
    held_signal = 0;
    take_effect(first);
  }
  errno = saved;
}

}  // namespace

void start_process() {
  // A console that has gone away is not the end of the dialogue: its text is
  // dropped, and the program ends as the input says.
  std::signal(SIGPIPE, SIG_IGN);
  // A data file at the file-size limit refuses the write, as a full disk
  // does, and the addition is taken back.
  std::signal(SIGXFSZ, SIG_IGN);
  // The other signals that end the program end it as before, but not while
  // the files are being changed (HeldInterruptions). The handler is put in
  // place with one call a signal, which also tells what was there: one that
  // the program was started to ignore is put back at once, and stays ignored,
  // as the signals are blocked meanwhile (one that came is then dropped). The
  // handler blocks the others while it runs, and a call it interrupts goes
  // on.
  const HeldSignals& signals = held_signals();
  struct sigaction action {};
  action.sa_handler = on_interruption;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < signals.count; ++i) sigaddset(&action.sa_mask, signals.signals[i]);
  sigset_t before_mask;
  ::sigprocmask(SIG_BLOCK, &action.sa_mask, &before_mask);
  for (int i = 0; i < signals.count; ++i) {
    struct sigaction before {};
    if (::sigaction(signals.signals[i], &action, &before) == 0 && before.sa_handler == SIG_IGN) {
      ::sigaction(signals.signals[i], &before, nullptr);
    }
  }
  ::sigprocmask(SIG_SETMASK, &before_mask, nullptr);
}

// No call to the system: a count and a flag, which the handler reads.
HeldInterruptions::HeldInterruptions() {
  held = held + 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// A signal that comes while the count is being lowered sees it above 0 and
// is kept, then found here; one that comes after sees 0 and takes effect
// itself (the kept one, if one was).
HeldInterruptions::~HeldInterruptions() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  held = held - 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (held == 0 && held_signal != 0) {
    const int first = held_signal;
    held_signal = 0;
    take_effect(first);
  }
}

std::span<const int> held_interruption_kinds() {
  const HeldSignals& signals = held_signals();
  return {signals.signals, static_cast<std::size_t>(signals.count)};
}

void deliver_interruption(int interruption) { on_interruption(interruption); }

void end_interruptions_with(InterruptionEnd end) { ending = end; }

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
