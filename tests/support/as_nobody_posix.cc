#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/as_nobody.h"

namespace gpa::testing {
namespace {

// The child's exit status when it could not become nobody; any status a
// check gives is below it.
constexpr int kNotDropped = 255;

}  // namespace

AsNobody run_as_nobody(int (*check)()) {
  AsNobody outcome;
  const pid_t pid = ::fork();
  if (pid < 0) {
    outcome.why_not = std::string("fork failed: ") + std::strerror(errno);
    return outcome;
  }
  if (pid == 0) {
    // The groups go first: once the user is nobody, nothing more may be
    // dropped.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
        ::getuid() != kNobody || ::geteuid() != kNobody)
      ::_exit(kNotDropped);
    ::_exit(check() & 0x7f);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      outcome.why_not = std::string("waitpid failed: ") + std::strerror(errno);
      return outcome;
    }
  }
  if (!WIFEXITED(status)) {
    outcome.why_not = "the child did not end by itself";
  } else if (WEXITSTATUS(status) == kNotDropped) {
    outcome.why_not = "this process may not change its user to nobody";
  } else {
    outcome.result = WEXITSTATUS(status);
  }
  return outcome;
}

}  // namespace gpa::testing
