// What the program reaches outside itself, as one whole: the two console
// streams that every menu option shares, the file system the data files live
// in, and the end of the process. main puts the real ones in place; a test
// puts its own in place for a while, and gets the previous ones back.
//
// It lives here, in the lowest folder that can name all three: the console
// streams are this folder's, and the file system and the process's end are
// the platform's, which includes nothing from above it. The records and the
// GPA report, which sit above this folder and below the menu, reach it
// without an include of the menu.
#pragma once

#include "console/console_output.h"
#include "console/keyboard_input.h"
#include "platform/file_system.h"

namespace gpa {

// What ends the process once the console is flushed; it must not return.
using ProcessEnd = void (*)();

struct World {
  KeyboardInput* keyboard;
  ConsoleOutput* console;
  FileSystem* files;
  ProcessEnd end;
};

// The world in place. Until one is put in place: no console, the operating
// system's file system and the end of the process.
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

}  // namespace gpa
