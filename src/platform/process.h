// What the program asks of the operating system for the process itself: its
// set-up, its two console streams and its end.
#pragma once

#include <span>

#include "platform/byte_streams.h"

namespace gpa {

// Sets the process up before the dialogue: a console that has gone away, or
// a data file that may grow no further, makes a write fail instead of
// ending the process; and the interruptions that end it are made to wait
// while HeldInterruptions says so.
void start_process();

// Standard input, as bytes.
ByteSource& standard_input();
// Standard output, as the console shows it.
ByteSink& standard_output();
// Ends the process with exit status 0, or as an interruption held meanwhile
// would have ended it.
[[noreturn]] void end_process();

// While at least one of these lives, the interruptions that would end the
// program (Ctrl-C and the like: every one that ends a program by default and
// that a program may hold back) are held back; the first that came meanwhile
// takes effect when the last one goes, as it would have at once, and decides
// how the process ends.
class HeldInterruptions {
 public:
  HeldInterruptions();
  ~HeldInterruptions();
  HeldInterruptions(const HeldInterruptions&) = delete;
  HeldInterruptions& operator=(const HeldInterruptions&) = delete;
};

// For tests, which open a window on purpose: they hand an interruption to the
// program's own handling of it, and watch when it takes effect, without
// their process ending.
//
// The interruptions that are held, by the system's own numbers for them.
std::span<const int> held_interruption_kinds();
// Hands `interruption`, one of those, to the program's handling now, on this
// thread, as the system would deliver it: held while a HeldInterruptions
// lives, taking effect at once otherwise.
void deliver_interruption(int interruption);
// From now on (nullptr: no longer), an interruption that takes effect calls
// `end` with it instead of ending the process, and the program then goes on
// as if none had come. Where the system's own handler ends the process (an
// interruption that comes while nothing is held, on a system whose program
// hands it on), the process ends all the same.
using InterruptionEnd = void (*)(int interruption);
void end_interruptions_with(InterruptionEnd end);

}  // namespace gpa
