// Runs whole dialogues inside the test process: the program set up as main
// sets it up, on typed text, a console sink and a file system of the
// caller's, with its end caught so that the next dialogue can run.
//
// Ending in process is not ending the process: the program's end throws, and
// the exception unwinds every frame of the dialogue and runs its destructors
// (a data file stream that is still open closes, and sends what it holds),
// where the program's own end (_Exit, ExitProcess) runs none. What must hold
// when the program ends is therefore checked in the hook at_end, before the
// unwinding, not after run().
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_output.h"
#include "console/keyboard_input.h"
#include "console/world.h"
#include "platform/byte_streams.h"
#include "platform/file_system.h"
#include "support/memory_file_system.h"
#include "support/string_io.h"

namespace gpa::testing {

class InProcessProgram {
 public:
  // `typed` arrives at most `chunk` bytes a read; `files` is the file system
  // (nullptr: the operating system's). `sink` and `files` outlive this.
  // Everything the program sets up at its start is set up here, before run():
  // its console, its file system and its end are put in place as one world,
  // and the world that was in place comes back when this is destroyed.
  InProcessProgram(std::string typed, ByteSink& sink, FileSystem* files = nullptr,
                   std::size_t chunk = std::string::npos);
  InProcessProgram(const InProcessProgram&) = delete;
  InProcessProgram& operator=(const InProcessProgram&) = delete;

  // Runs the menu until the program ends: true when it ended through
  // exit_program.
  bool run();

  // Called when the program ends, after the console is flushed and before
  // anything is unwound: where the program's end would end the process.
  std::function<void()> at_end;

 private:
  StringByteSource source_;
  // Their buffers of 256 KiB and 64 KiB are no objects for a stack frame.
  std::unique_ptr<ConsoleOutput> output_;
  std::unique_ptr<KeyboardInput> keyboard_;
  // Last, so that it is undone before the console it points to goes.
  UseWorld world_;
};

struct Dialogue {
  std::string screen;  // everything the console showed
  bool ended = false;  // the program ended through exit_program
  // How many data files were open each time the console was written, which
  // happens before every keyboard read and at the end.
  std::vector<int> open_at_flushes;
  // How many were open when the program ended (-1: it did not end).
  int open_at_end = -1;
};

// Runs the menu on `typed` with `files` as the file system until the program
// ends.
Dialogue run_dialogue(std::string_view typed, MemoryFileSystem& files);

}  // namespace gpa::testing
