// Whether a test can look at the program's own process from outside: its
// resident memory and its descriptors in /proc, or limits set on it before it
// starts. Under a launcher (wine, qemu-user, a loader) the process is the
// launcher's, which holds memory and descriptors of its own; some systems
// (macOS, for one) have no /proc. The tests that measure skip what they
// cannot measure, with the reason these give.
#pragma once

#include <filesystem>
#include <string>

#include "support/run_gpa.h"

namespace gpa::testing {

// Empty when the program runs as a process of its own; otherwise why what is
// measured of its process would be the launcher's.
inline std::string launcher_in_the_way() {
  if (*kGpaLauncher == '\0') return "";
  return std::string("the program runs under ") + kGpaLauncher +
         ", so its process is the launcher's";
}

// Empty when /proc shows the program's process; otherwise why it does not.
inline std::string proc_in_the_way() {
  std::string reason = launcher_in_the_way();
  if (reason.empty()) {
    std::error_code error;
    if (!std::filesystem::is_directory("/proc/self/fd", error))
      reason = "this system has no /proc to show a process";
  }
  return reason;
}

}  // namespace gpa::testing
