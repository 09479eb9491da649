// The process on Windows: the standard input and output handles as the
// console.
#include <windows.h>

#include "platform/line_end_sink.h"
#include "platform/process.h"
#include "platform/windows_streams.h"

namespace gpa {

void start_process() {
  // A drive that is not ready makes an open fail instead of asking the user
  // in a window. A console or pipe that has gone away needs nothing here: a
  // write to it fails, its text is dropped and the dialogue goes on.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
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

void end_process() { ::ExitProcess(0); }

namespace {

// How many HeldInterruptions live, and whether Ctrl-C or Ctrl-Break came
// meanwhile. The system calls the handler on a thread of its own.
volatile LONG held_count = 0;
volatile LONG break_came = 0;

BOOL WINAPI on_break(DWORD event) {
  if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && held_count > 0) {
    ::InterlockedExchange(&break_came, 1);
    return TRUE;  // held back
  }
  return FALSE;  // the next handler, the system's, ends the program
}

}  // namespace

HeldInterruptions::HeldInterruptions() {
  static const bool installed = ::SetConsoleCtrlHandler(on_break, TRUE) != 0;
  static_cast<void>(installed);
  ::InterlockedIncrement(&held_count);
}

// A break that came while held ends the program now, as the system's handler
// would have ended it.
HeldInterruptions::~HeldInterruptions() {
  if (::InterlockedDecrement(&held_count) == 0 && ::InterlockedExchange(&break_came, 0) != 0) {
    ::ExitProcess(STATUS_CONTROL_C_EXIT);
  }
}

}  // namespace gpa
