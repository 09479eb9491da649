/*
 * Holds two non-owning pointers that bind_console sets and the accessors dereference, so binding
 * must come before any access.
 */
#include "console/console.h"

namespace gpa {
namespace {
KeyboardInput* bound_keyboard = nullptr;
ConsoleOutput* bound_output = nullptr;
}  // namespace

void bind_console(KeyboardInput& keyboard, ConsoleOutput& output) {
  bound_keyboard = &keyboard;
  bound_output = &output;
}

KeyboardInput& keyboard() { return *bound_keyboard; }
ConsoleOutput& console_output() { return *bound_output; }

}  // namespace gpa
