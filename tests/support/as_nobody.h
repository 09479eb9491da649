// Runs a check as a user whom the file modes bind, for a test that runs as
// root: a forked child drops to the user and group nobody before the check.
// On Windows it runs nothing and says why.
#pragma once

#include <optional>
#include <string>

namespace gpa::testing {

// The user and group the child takes.
inline constexpr unsigned kNobody = 65534;

struct AsNobody {
  std::optional<int> result;  // what the check gave, when it ran
  std::string why_not;        // why it did not run
};

// Runs `check` in a child process of this one that has dropped every group
// and become the user and group nobody, in the current directory, and gives
// its result (0 to 127). A child that cannot drop its rights runs nothing.
AsNobody run_as_nobody(int (*check)());

}  // namespace gpa::testing
