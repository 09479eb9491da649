// What the program reaches outside itself, as one whole: the two console
// streams that every menu option shares, the file system the data files
// live in, and the clock and the bound by which a change of the files waits
// for another program. main puts the real ones in place; a test puts its own
// in place for a while, and gets the previous ones back.
//
// It lives here, in the lowest folder that can name both: the console
// streams are this folder's, and the file system is the platform's, which
// includes nothing from above it. The records and the GPA report, which sit
// above this folder and below the menu, reach it without an include of the
// menu.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console_output.h"
#include "console/keyboard_input.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace gpa {

// How long a change of the files waits at most for another program that
// keeps it out (a lock it holds, an open file it keeps from being deleted):
// 10 seconds, in nanoseconds.
inline constexpr std::int64_t kWaitNs = 10'000'000'000;

struct World {
  KeyboardInput* keyboard;
  ConsoleOutput* console;
  FileSystem* files;
  Clock* clock;
  std::int64_t wait_ns = kWaitNs;
};

// The world in place. Until one is put in place: no console, and the
// operating system's file system and clock.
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
inline Clock& clock() { return *world().clock; }

// What a menu option returns when a failed check ends the program: writes
// `message`, the last text of the dialogue, and gives false (the program
// does not go on).
inline bool fail_with(std::string_view message) {
  console_output().write(message);
  return false;
}

}  // namespace gpa
