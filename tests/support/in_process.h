// Runs whole dialogues inside the test process, on typed text and an
// in-memory file system, so that every file fault can be scripted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_file_system.h"

namespace gpa::testing {

struct Dialogue {
  std::string screen;  // everything the console showed
  bool ended = false;  // the program ended through exit_program
  // How many data files were open each time the console was written, which
  // happens before every keyboard read and at the end.
  std::vector<int> open_at_flushes;
};

// Runs the menu on `typed` with `files` as the file system until the program
// ends, then puts the operating system's file system back.
Dialogue run_dialogue(std::string_view typed, MemoryFileSystem& files);

}  // namespace gpa::testing
