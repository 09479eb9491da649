// The one way the program ends.
#pragma once

#include <string_view>

namespace gpa {

// Option G: delivers all console output still held back, then ends the
// process with exit status 0, through the end of the world in place
// (console/world.h).
[[noreturn]] void exit_program();

// Writes `message` to the console, then calls exit_program.
[[noreturn]] void end_program_with(std::string_view message);

}  // namespace gpa
