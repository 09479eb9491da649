// What the program asks of the operating system for the process itself: its
// set-up, its two console streams and its end.
#pragma once

#include "platform/byte_streams.h"

namespace gpa {

// Sets the process up before the dialogue: a console that has gone away, or
// a data file that may grow no further, makes a write fail instead of
// ending the process.
void start_process();

// Standard input, as bytes.
ByteSource& standard_input();
// Standard output, as the console shows it.
ByteSink& standard_output();
// Ends the process with exit status 0.
[[noreturn]] void end_process();

// While at least one of these lives, the interruptions that would end the
// program (Ctrl-C and the like) are held back; one that came meanwhile takes
// effect when the last one goes.
class HeldInterruptions {
 public:
  HeldInterruptions();
  ~HeldInterruptions();
  HeldInterruptions(const HeldInterruptions&) = delete;
  HeldInterruptions& operator=(const HeldInterruptions&) = delete;
};

}  // namespace gpa
