// A clock for tests: its time moves only when the program pauses, by the
// pause asked for, so that a wait of ten seconds takes none, and a test can
// count the pauses and see how long each was.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace gpa::testing {

class FakeClock final : public Clock {
 public:
  std::int64_t now_ns() override {
    ++readings_;
    return now_ns_;
  }
  void pause(std::int64_t ns) override {
    pauses_.push_back(ns);
    now_ns_ += ns;
    if (on_pause_) on_pause_();
  }

  // `action` runs after every pause (another program's work meanwhile).
  void on_pause(std::function<void()> action) { on_pause_ = std::move(action); }
  void advance(std::int64_t ns) { now_ns_ += ns; }

  const std::vector<std::int64_t>& pauses() const { return pauses_; }
  std::int64_t paused_ns() const {
    std::int64_t all = 0;
    for (const std::int64_t ns : pauses_) all += ns;
    return all;
  }
  int readings() const { return readings_; }

 private:
  std::int64_t now_ns_ = 1'000'000'000;
  std::vector<std::int64_t> pauses_;
  std::function<void()> on_pause_;
  int readings_ = 0;
};

}  // namespace gpa::testing
