// Time as the program waits by: a clock that never goes back, and a pause.
// Each system's process.cc has the real one.
#pragma once

#include <cstdint>

namespace gpa {

class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds since some fixed moment, never less than the last answer.
  virtual std::int64_t now_ns() = 0;
  // Gives up the processor for about `ns` nanoseconds (a signal may end the
  // pause early).
  virtual void pause(std::int64_t ns) = 0;
};

// The operating system's clock.
Clock& native_clock();

}  // namespace gpa
