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

}  // namespace gpa
