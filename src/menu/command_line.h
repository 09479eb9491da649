// The command lines the program answers without starting the dialogue.
#pragma once

#include "console/console_output.h"

namespace gpa {

// When the command line is the program's name and exactly one of -h, --help
// or --version, writes the usage text or "gpa VERSION" to `output` and returns
// true. Any other command line is ignored: the program reads no arguments,
// and this writes nothing and returns false.
bool answer_command_line(int argc, const char* const* argv, TextOutput& output);

}  // namespace gpa
