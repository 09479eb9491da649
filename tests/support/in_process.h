// Runs whole dialogues inside the test process: the program set up as main
// sets it up, on typed text, a console sink and a file system of the
// caller's. The menu returns when the program is to end, with every data file
// closed, and run() then delivers the held-back console text as the program's
// end does; only the process goes on, so that the next dialogue can run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_output.h"
#include "console/keyboard_input.h"
#include "console/world.h"
#include "platform/byte_streams.h"
#include "platform/file_system.h"
#include "support/fake_clock.h"
#include "support/memory_file_system.h"
#include "support/string_io.h"

namespace gpa::testing {

class InProcessProgram {
 public:
  // `typed` arrives at most `chunk` bytes a read; `files` is the file system
  // (nullptr: the operating system's), `clock` the clock that waits go by
  // (nullptr: a fake one, whose waits take no time). `sink`, `files` and
  // `clock` outlive this.
  // Everything the program sets up at its start is set up here, before run():
  // its console, its file system and its end are put in place as one world,
  // and the world that was in place comes back when this is destroyed.
  InProcessProgram(std::string typed, ByteSink& sink, FileSystem* files = nullptr,
                   std::size_t chunk = std::string::npos, Clock* clock = nullptr);
  InProcessProgram(const InProcessProgram&) = delete;
  InProcessProgram& operator=(const InProcessProgram&) = delete;

  // Runs the menu until it returns, then delivers the console text still
  // held back, as main does before the process ends.
  void run();

 private:
  StringByteSource source_;
  FakeClock fake_clock_;
  // Their buffers of 256 KiB and 64 KiB are no objects for a stack frame.
  std::unique_ptr<ConsoleOutput> output_;
  std::unique_ptr<KeyboardInput> keyboard_;
  // Last, so that it is undone before the console it points to goes.
  UseWorld world_;
};

struct Dialogue {
  std::string screen;  // everything the console showed
  // How many data files were open each time the console was written, which
  // happens before every keyboard read and at the end.
  std::vector<int> open_at_flushes;
  // How many were open when the menu returned (-1: it did not return).
  int open_at_end = -1;
};

// Runs the menu on `typed` with `files` as the file system until the program
// ends, its waits by `clock` (nullptr: a fake one).
Dialogue run_dialogue(std::string_view typed, MemoryFileSystem& files, Clock* clock = nullptr);

}  // namespace gpa::testing
