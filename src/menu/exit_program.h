// The one way the program ends.
#pragma once

#include <string_view>

namespace gpa {

// Option G: delivers all console output still held back, then ends the
// process with exit status 0.
[[noreturn]] void exit_program();

// Writes `message` to the console, then calls exit_program.
[[noreturn]] void end_program_with(std::string_view message);

// What ends the process after the console is flushed; it must not return.
// The default is the end of the process. A harness that runs whole dialogues in one process
// puts its own here.
using ProcessEnd = void (*)();
void set_process_end(ProcessEnd end);

}  // namespace gpa
