// The process on Windows: the standard input and output handles as the
// console.
#include "platform/process.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "platform/clock.h"
#include "platform/line_end_sink.h"
#include "platform/windows/streams.h"

namespace gpa {
namespace {

// How a process that the console's Ctrl-C, Ctrl-Break or close ended exits,
// as the system's own handler ends it.
constexpr UINT kInterruptedStatus = 0xC000013AU;

// How many HeldInterruptions live, and whether an interruption came. The
// console's handler runs on a thread of its own: whichever of the two
// threads comes second sees what the other did first (sequentially
// consistent, and lock-free: no call to the system).
std::atomic<long> held{0};
std::atomic<bool> interrupted{false};

// An interruption that came while something was held ends the process on the
// program's own thread, once that thread lets go: so it ends between two
// additions, never inside one.
[[noreturn]] void end_interrupted() { ::ExitProcess(kInterruptedStatus); }

// The console's Ctrl-C, Ctrl-Break and close events. Once `interrupted` is
// set, no HeldInterruptions begins a change of the files any more: while
// nothing is held, the system's handler ends the process as it always does;
// while something is held, this thread waits for the program's thread to end
// the process itself when it lets go (the system ends a closing console's
// process after some seconds all the same).
BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  interrupted.store(true);
  if (held.load() == 0) return FALSE;
  for (;;) ::Sleep(INFINITE);
}

}  // namespace

void start_process() {
  // A drive that is not ready makes an open fail instead of asking the user
  // in a window. A console or pipe that has gone away needs nothing here: a
  // write to it fails, its text is dropped and the dialogue goes on.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // A Ctrl-C that the program was started to ignore never reaches the
  // handler, so it stays ignored.
  ::SetConsoleCtrlHandler(on_console_event, TRUE);
}

// A first holder that finds the flag set comes after a handler that saw
// nothing held and lets the process end: nothing may be changed now. A
// holder inside another needs no look, as the first one looked.
HeldInterruptions::HeldInterruptions() {
  if (held.fetch_add(1) == 0 && interrupted.load()) end_interrupted();
}

HeldInterruptions::~HeldInterruptions() {
  if (held.fetch_sub(1) == 1 && interrupted.load()) end_interrupted();
}

namespace {

// The performance counter, which never goes back, and Sleep, which pauses
// for whole milliseconds: a pause shorter than one takes one.
class PerformanceClock final : public Clock {
 public:
  std::int64_t now_ns() override {
    LARGE_INTEGER count;
    ::QueryPerformanceCounter(&count);
    const std::int64_t ticks = count.QuadPart;
    const std::int64_t per_second = frequency();
    return ticks / per_second * 1'000'000'000 + ticks % per_second * 1'000'000'000 / per_second;
  }
  void pause(std::int64_t ns) override {
    const std::int64_t ms = (ns + 999'999) / 1'000'000;
    ::Sleep(static_cast<DWORD>(ms < 1 ? 1 : ms));
  }

 private:
  static std::int64_t frequency() {
    static const std::int64_t per_second = [] {
      LARGE_INTEGER frequency;
      ::QueryPerformanceFrequency(&frequency);
      return frequency.QuadPart;
    }();
    return per_second;
  }
};

}  // namespace

Clock& native_clock() {
  static PerformanceClock clock;
  return clock;
}

ByteSource& standard_input() {
  static HandleByteSource input(::GetStdHandle(STD_INPUT_HANDLE));
  return input;
}

ByteSink& standard_output() {
  // Each line feed reaches the console, or a file it is redirected to, as
  // CR LF.
  static HandleByteSink handle(::GetStdHandle(STD_OUTPUT_HANDLE));
  static LineEndSink output(handle);
  return output;
}

void end_process() {
  if (interrupted.load()) end_interrupted();
  ::ExitProcess(0);
}

}  // namespace gpa
