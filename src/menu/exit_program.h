// The one way the program ends.
#pragma once

namespace gpa {

// Delivers all console output still held back, then ends the process with
// exit status 0. main calls it once the menu has returned, or at once after
// answering the command line; nothing else ends the program.
[[noreturn]] void exit_program();

}  // namespace gpa
