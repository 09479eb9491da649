// The two console streams that every menu option shares for the whole run.
#pragma once

#include "console/console_output.h"
#include "console/keyboard_input.h"

namespace gpa {

// Makes `keyboard` and `output` the console of the program; both outlive
// every use. Set once before the menu runs.
void bind_console(KeyboardInput& keyboard, ConsoleOutput& output);

// The bound console streams.
KeyboardInput& keyboard();
ConsoleOutput& console_output();

}  // namespace gpa
