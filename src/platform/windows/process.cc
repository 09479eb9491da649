// The process on Windows: the standard input and output handles as the
// console.
#include "platform/process.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <span>

#include "platform/clock.h"
#include "platform/line_end_sink.h"
#include "platform/windows/streams.h"

namespace gpa {
namespace {

// How a process that the console's Ctrl-C, Ctrl-Break or close ended exits,
// as the system's own handler ends it.
constexpr UINT kInterruptedStatus = 0xC000013AU;

// How many HeldInterruptions live, and the first interruption that came
// (kNone: none). The console's handler runs on a thread of its own:
// whichever of the two threads comes second sees what the other did first
// (sequentially consistent, and lock-free: no call to the system).
constexpr long kNone = -1;
std::atomic<long> held{0};
std::atomic<long> interruption{kNone};

// The console's events that end the program, the ones it holds.
constexpr int kEndingEvents[] = {CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT};

// What ends the process when an interruption takes effect: the system's
// way, or a test's stand-in, which returns.
std::atomic<InterruptionEnd> ending{nullptr};

// An interruption that came while something was held ends the process on
// the program's own thread, once that thread lets go: so it ends between two
// additions, never inside one. Under a test's stand-in the program goes on,
// as if none had come.
void end_interrupted() {
  const InterruptionEnd end = ending.load();
  if (end == nullptr) ::ExitProcess(kInterruptedStatus);
  end(static_cast<int>(interruption.exchange(kNone)));
}

// What the console's handler does with `event` on the thread it runs on:
// true when the event is held, and the program's thread ends the process
// once it lets go; false when the system's handler is to end it now. Once
// an interruption came, no HeldInterruptions begins a change of the files
// any more.
bool hold(DWORD event) {
  long none = kNone;
  interruption.compare_exchange_strong(none, static_cast<long>(event));
  return held.load() != 0;
}

// The console's Ctrl-C, Ctrl-Break and close events. While nothing is held,
// the system's handler ends the process as it always does; while something
// is held, this thread waits for the program's thread to end the process
// itself when it lets go (the system ends a closing console's process after
// some seconds all the same).
BOOL WINAPI on_console_event(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  if (!hold(event)) return FALSE;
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

// A first holder that finds an interruption there comes after a handler that
// saw nothing held and lets the process end: nothing may be changed now. A
// holder inside another needs no look, as the first one looked.
HeldInterruptions::HeldInterruptions() {
  if (held.fetch_add(1) == 0 && interruption.load() != kNone) end_interrupted();
}

HeldInterruptions::~HeldInterruptions() {
  if (held.fetch_sub(1) == 1 && interruption.load() != kNone) end_interrupted();
}

std::span<const int> held_interruption_kinds() { return kEndingEvents; }

// On this thread, as the handler's own thread would: what the system's
// handler would do when nothing is held is done here.
void deliver_interruption(int interruption) {
  if (!hold(static_cast<DWORD>(interruption))) end_interrupted();
}

void end_interruptions_with(InterruptionEnd end) { ending.store(end); }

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
  if (interruption.load() != kNone) ::ExitProcess(kInterruptedStatus);
  ::ExitProcess(0);
}

}  // namespace gpa
