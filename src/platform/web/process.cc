// The process in a web page: the program runs in a worker of the page, its
// console is the page's, and its end is the worker's end, which the page
// shows and offers to start again.
#include "platform/process.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/clock.h"
#include "platform/web/page.h"
#include "platform/web/streams.h"

// Where asyncify keeps the program's stack while the program waits for the
// page (page.h), and how much room it has: the worker script asks for both.
namespace {
alignas(16) unsigned char async_data[16384];
}  // namespace

extern "C" {
void* gpa_async_data() { return async_data; }
std::size_t gpa_async_data_size() { return sizeof async_data; }
}

namespace gpa {

// Nothing to set up: no signal reaches the program, and a data file that
// takes nothing more refuses the write.
void start_process() {}

ByteSource& standard_input() {
  static PageInput input;
  return input;
}

ByteSink& standard_output() {
  static PageOutput output;
  return output;
}

void end_process() { gpa_page_exit(0); }

namespace {

// performance.now() of the worker, which never goes back; a pause is a
// timer of the worker, during which the page's messages are taken.
class PageClock final : public Clock {
 public:
  std::int64_t now_ns() override { return static_cast<std::int64_t>(gpa_page_now_ms() * 1e6); }
  void pause(std::int64_t ns) override { gpa_page_pause(static_cast<double>(ns) / 1e6); }
};

}  // namespace

Clock& native_clock() {
  static PageClock clock;
  return clock;
}

// No interruption reaches a program in a page: closing the tab ends the
// worker wherever it is, and nothing can hold that back. So there is
// nothing to hold. (Written out, not defaulted: the other systems' holders
// do their work in these, which the class's declaration leaves to them.)
// Nor is there any to hand to a test.
HeldInterruptions::HeldInterruptions() {}
HeldInterruptions::~HeldInterruptions() {}

std::span<const int> held_interruption_kinds() { return {}; }
void deliver_interruption(int /*interruption*/) {}
void end_interruptions_with(InterruptionEnd /*end*/) {}

}  // namespace gpa
