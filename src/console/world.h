// What the program reaches outside itself, as one whole: the two console
// streams that every menu option shares and the file system the data files
// live in. main puts the real ones in place; a test puts its own in place for
// a while, and gets the previous ones back.
//
// It lives here, in the lowest folder that can name both: the console
// streams are this folder's, and the file system is the platform's, which
// includes nothing from above it. The records and the GPA report, which sit
// above this folder and below the menu, reach it without an include of the
// menu.
#pragma once

#include <string_view>

#include "console/console_output.h"
#include "console/keyboard_input.h"
#include "platform/file_system.h"

namespace gpa {

struct World {
  KeyboardInput* keyboard;
  ConsoleOutput* console;
  FileSystem* files;
};

// The world in place. Until one is put in place: no console and the
// operating system's file system.
const World& world();

// Puts `world` in place for as long as this lives, then puts back the one it
// replaced. Everything `world` points to outlives this.
class UseWorld {
 public:
  explicit UseWorld(const World& world);
  ~UseWorld();
  UseWorld(const UseWorld&) = delete;
  UseWorld& operator=(const UseWorld&) = delete;

 private:
  World previous_;
};

// The parts of the world in place.
inline KeyboardInput& keyboard() { return *world().keyboard; }
inline ConsoleOutput& console_output() { return *world().console; }
inline FileSystem& file_system() { return *world().files; }

// What a menu option returns when a failed check ends the program: writes
// `message`, the last text of the dialogue, and gives false (the program
// does not go on).
inline bool end_with(std::string_view message) {
  console_output().write(message);
  return false;
}

}  // namespace gpa
