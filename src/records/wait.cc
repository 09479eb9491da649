#include "records/wait.h"

#include <algorithm>

#include "console/world.h"

namespace gpa {

Wait::Wait() : Wait(clock(), world().wait_ns) {}

// Counted in nanoseconds in 64 bits: a long has 32 on some processors, and
// 10 seconds do not fit in 32.
Wait::Wait(Clock& clock, std::int64_t bound_ns) : clock_(clock), bound_ns_(bound_ns) {}

bool Wait::pause() {
  const std::int64_t now = clock_.now_ns();
  if (next_pause_ns_ == 0) {
    until_ns_ = now + bound_ns_;
    next_pause_ns_ = kFirstPauseNs;
  }
  if (now >= until_ns_) return false;
  clock_.pause(next_pause_ns_);
  next_pause_ns_ = std::min(next_pause_ns_ * 2, kLongestPauseNs);
  return true;
}

}  // namespace gpa
