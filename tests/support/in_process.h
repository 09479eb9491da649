// Runs whole dialogues inside the test process: the program set up as main
// sets it up, on typed text, a console sink and a file system of the
// caller's, with its end caught so that the next dialogue can run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_output.h"
#include "console/keyboard_input.h"
#include "platform/byte_streams.h"
#include "platform/file_system.h"
#include "support/memory_file_system.h"
#include "support/string_io.h"

namespace gpa::testing {

class InProcessProgram {
 public:
  // `typed` arrives at most `chunk` bytes a read; `files` is the file system
  // (nullptr: the operating system's). `sink` outlives this. Everything the
  // program sets up at its start is set up here, before run().
  InProcessProgram(std::string typed, ByteSink& sink, FileSystem* files = nullptr,
                   std::size_t chunk = std::string::npos);
  // Puts the operating system's file system and process end back.
  ~InProcessProgram();
  InProcessProgram(const InProcessProgram&) = delete;
  InProcessProgram& operator=(const InProcessProgram&) = delete;

  // Runs the menu until the program ends: true when it ended through
  // exit_program.
  bool run();

 private:
  StringByteSource source_;
  // Its buffer of 256 KiB is no object for a stack frame.
  std::unique_ptr<ConsoleOutput> output_;
  KeyboardInput keyboard_;
};

struct Dialogue {
  std::string screen;  // everything the console showed
  bool ended = false;  // the program ended through exit_program
  // How many data files were open each time the console was written, which
  // happens before every keyboard read and at the end.
  std::vector<int> open_at_flushes;
};

// Runs the menu on `typed` with `files` as the file system until the program
// ends.
Dialogue run_dialogue(std::string_view typed, MemoryFileSystem& files);

}  // namespace gpa::testing
