// The one rule by which a change of the files waits for another program
// that keeps it out for now (a lock it holds, a file it holds open that
// cannot be deleted while open, a file that takes no more bytes for now):
// try again after a pause, and give up once the bound has passed. Every
// platform's file system only answers busy at once; the waiting is here.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace gpa {

class Wait {
 public:
  // A wait by the world's clock and bound (console/world.h).
  Wait();
  // A wait of at most `bound_ns`, by `clock`.
  Wait(Clock& clock, std::int64_t bound_ns);

  // Pauses before the next try and returns true; returns false, without
  // pausing, once `bound_ns` have passed since the first pause was asked
  // for (the clock is first read then, so that a change that is never kept
  // out costs no reading of it): give up then.
  // The first pause is 50 microseconds, and each is twice the last, up to
  // 2 milliseconds: short, since a program holds the files only for the few
  // calls of one change.
  bool pause();

  // Counts the wait from the next pause again, as if none had been asked
  // for: the first pause is again the shortest.
  void restart() { next_pause_ns_ = 0; }

  static constexpr std::int64_t kFirstPauseNs = 50'000;
  static constexpr std::int64_t kLongestPauseNs = 2'000'000;

 private:
  Clock& clock_;
  std::int64_t bound_ns_;
  std::int64_t until_ns_ = 0;  // set at the first pause
  std::int64_t next_pause_ns_ = 0;
};

}  // namespace gpa
