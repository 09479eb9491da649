// The one wait rule, by a fake clock: the pauses grow from 50 microseconds to
// 2 milliseconds, the wait gives up once its bound has passed (counted in 64
// bits: a bound beyond 2^32 nanoseconds holds), and the world's bound and
// clock are the defaults.
#include "records/wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/world.h"
#include "support/fake_clock.h"

namespace gpa {
namespace {

using testing::FakeClock;

// Pauses until the wait gives up: how many tries that made (one more than
// the pauses).
int tries_until_given_up(Wait& wait) {
  int tries = 1;
  while (wait.pause()) ++tries;
  return tries;
}

TEST(Wait, ThePausesGrowToTheLongestAndTheWaitEndsAtItsBound) {
  static const struct {
    std::int64_t bound_ns;
    std::vector<std::int64_t> pauses;  // the first ones, in order
    std::int64_t paused_at_least;
  } kCases[] = {
      {0, {}, 0},
      {1, {50'000}, 50'000},
      {50'000, {50'000}, 50'000},
      {50'001, {50'000, 100'000}, 150'000},
      {10'000'000,
       {50'000, 100'000, 200'000, 400'000, 800'000, 1'600'000, 2'000'000, 2'000'000, 2'000'000,
        2'000'000},
       10'000'000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.bound_ns);
    FakeClock clock;
    Wait wait(clock, c.bound_ns);
    const int tries = tries_until_given_up(wait);
    EXPECT_EQ(static_cast<int>(clock.pauses().size()) + 1, tries);
    ASSERT_GE(clock.pauses().size(), c.pauses.size());
    EXPECT_EQ(c.pauses, std::vector<std::int64_t>(clock.pauses().begin(),
                                                  clock.pauses().begin() + c.pauses.size()));
    EXPECT_GE(clock.paused_ns(), c.paused_at_least);
    EXPECT_GE(clock.paused_ns(), c.bound_ns);
    EXPECT_LT(clock.paused_ns(), c.bound_ns + Wait::kLongestPauseNs + 1);
  }
}

// Ten seconds do not fit in 32 bits of nanoseconds; neither do 5.
TEST(Wait, ABoundBeyondThirtyTwoBitsOfNanosecondsHolds) {
  for (const std::int64_t bound_ns : {std::int64_t{5'000'000'000}, kWaitNs}) {
    SCOPED_TRACE(bound_ns);
    FakeClock clock;
    Wait wait(clock, bound_ns);
    tries_until_given_up(wait);
    EXPECT_GE(clock.paused_ns(), bound_ns);
    EXPECT_LT(clock.paused_ns(), bound_ns + Wait::kLongestPauseNs + 1);
    for (const std::int64_t pause : clock.pauses()) EXPECT_LE(pause, Wait::kLongestPauseNs);
  }
}

// The bound counts from the first pause, and time that passes between the
// tries, as another call takes it, counts too. A wait that never pauses
// never reads the clock.
TEST(Wait, TimeSpentOutsideThePausesCountsTowardsTheBound) {
  FakeClock clock;
  Wait wait(clock, 1'000'000'000);
  EXPECT_EQ(0, clock.readings());
  clock.advance(5'000'000'000);  // before the first pause: not counted
  EXPECT_TRUE(wait.pause());
  clock.advance(1'000'000'000 - 50'000 - 1);
  EXPECT_TRUE(wait.pause());
  EXPECT_FALSE(wait.pause());
  EXPECT_EQ(2u, clock.pauses().size());
}

TEST(Wait, AWaitOfItsOwnTakesTheWorldsClockAndBound) {
  FakeClock clock;
  const UseWorld world({nullptr, nullptr, &native_file_system(), &clock, 300'000});
  Wait wait;
  tries_until_given_up(wait);
  EXPECT_GE(clock.paused_ns(), 300'000);
  EXPECT_LT(clock.paused_ns(), 300'000 + Wait::kLongestPauseNs + 1);
}

}  // namespace
}  // namespace gpa
