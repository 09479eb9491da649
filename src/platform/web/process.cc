// The process in a web page: the program runs in a worker of the page, its
// console is the page's, and its end is the worker's end, which the page
// shows and offers to start again.
#include "platform/process.h"

#include <cstddef>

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

// No interruption reaches a program in a page: closing the tab ends the
// worker wherever it is, and nothing can hold that back. So there is
// nothing to hold.
HeldInterruptions::HeldInterruptions() = default;
HeldInterruptions::~HeldInterruptions() = default;

}  // namespace gpa
