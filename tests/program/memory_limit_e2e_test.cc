// The program under address-space limits. Its start-up takes no heap memory,
// so under any limit it either ends its dialogue or never begins (the
// system's loader refuses it first); and it takes no memory after start-up,
// so just above what it needs to start a long listing still ends cleanly
// with all of its output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "support/data_files.h"
#include "support/host_checks.h"
#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

RunOptions limited_to(rlim_t address_space) {
  RunOptions options;
  options.limits.push_back({RLIMIT_AS, address_space});
  return options;
}

bool ends_cleanly(const RunResult& run, const std::string& screen) {
  return run.exited && run.status == 0 && run.signal == 0 && !run.timed_out && run.output == screen;
}

// The smallest address-space limit, to a page, under which the program starts
// and ends on g.
rlim_t start_up_need(const std::string& dir) {
  constexpr rlim_t kPage = 4096;
  rlim_t refused = 0, enough = rlim_t{1} << 30;
  if (!ends_cleanly(run_gpa(dir, "g\n", limited_to(enough)), opening())) return 0;
  while (enough - refused > kPage) {
    const rlim_t middle = (refused + enough) / 2 / kPage * kPage;
    (ends_cleanly(run_gpa(dir, "g\n", limited_to(middle)), opening()) ? enough : refused) = middle;
  }
  return enough;
}

// Whether this system lowers a process's address-space limit when asked,
// tried in a child process that ends at once.
bool takes_address_space_limits() {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit value{rlim_t{1} << 30, rlim_t{1} << 30};
    ::_exit(::setrlimit(RLIMIT_AS, &value) == 0 ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Why an address-space limit set on the program means nothing here; empty
// when it holds the program back.
std::string limits_in_the_way(const std::string& dir) {
  if (!kPosixProgram)
    return std::string("an address-space limit set before the program starts: ") + kPosixOnly;
#ifdef GPA_SANITIZED
  return "the sanitizers need far more address space than the program";
#endif
  const std::string launched = launcher_in_the_way();
  if (!launched.empty()) return "an address-space limit on the program: " + launched;
  if (!takes_address_space_limits())
    return "this system does not lower a process's address-space limit";
  // No program starts in 64 KiB of address space, its stack and code alone
  // take more: a start under that shows a limit that holds nothing back.
  if (ends_cleanly(run_gpa(dir, "g\n", limited_to(64 * 1024)), opening()))
    return "the program starts under a limit of 64 KiB of address space: this system does not "
           "enforce the limit";
  return "";
}

// How a run ended, for a failure's message.
std::string end_of(const RunResult& run) {
  if (run.timed_out) return "hung";
  if (!run.exited) return "killed by signal " + std::to_string(run.signal);
  return "status " + std::to_string(run.status) + ", " + std::to_string(run.output.size()) +
         " bytes shown, errors: " + run.errors;
}

// Under every limit a page apart, from half of what the program needs to
// start to well above it: the dialogue on g ends as it always does, or the
// program never began, since the system's loader or the C library's start-up
// failed before it (nothing shown, and their end: the exec refused, status
// 127, or a crash of the start-up). Never anything else, such as the end of
// an allocation refused at start-up (status 134); and above the lowest limit
// that starts it, every limit does.
TEST(MemoryLimitEndToEnd, StartUpEndsTheDialogueOrNeverBeginsUnderEveryLimit) {
  TempDir dir;
  const std::string unlimited = limits_in_the_way(dir.path());
  if (!unlimited.empty()) GTEST_SKIP() << unlimited;
  const rlim_t need = start_up_need(dir.path());
  ASSERT_GT(need, 0u) << "the program does not even start under 1 GiB";

  constexpr rlim_t kPage = 4096;
  rlim_t lowest_start = 0, highest_refusal = 0;
  int refusals = 0;
  for (rlim_t limit = need / 2 / kPage * kPage; limit <= need + 256 * 1024; limit += kPage) {
    const RunResult run = run_gpa(dir.path(), "g\n", limited_to(limit));
    SCOPED_TRACE("address space limited to " + std::to_string(limit / 1024) + " KiB");
    if (ends_cleanly(run, opening())) {
      if (lowest_start == 0) lowest_start = limit;
      continue;
    }
    EXPECT_EQ(0u, lowest_start) << "started under " << lowest_start / 1024
                                << " KiB, but not under this higher limit: " << end_of(run);
    const bool never_began = run.output.empty() && !run.timed_out &&
                             ((run.exited && run.status == 127) || run.signal == SIGSEGV);
    EXPECT_TRUE(never_began) << end_of(run);
    ++refusals;
    highest_refusal = limit;
  }
  ASSERT_GT(lowest_start, 0u);
  if (refusals > 0) {
    std::printf(
        "skipped %d limits up to %lu KiB: the system's loader fails before the program "
        "runs; it starts from %lu KiB on\n",
        refusals, static_cast<unsigned long>(highest_refusal / 1024),
        static_cast<unsigned long>(lowest_start / 1024));
  }
}

TEST(MemoryLimitEndToEnd, LongListingsEndCleanlyJustAboveTheStartUpNeed) {
  TempDir dir;
  const std::string unlimited = limits_in_the_way(dir.path());
  if (!unlimited.empty()) GTEST_SKIP() << unlimited;
  const rlim_t need = start_up_need(dir.path());
  ASSERT_GT(need, 0u) << "the program does not even start under 1 GiB";

  // 1 MiB of records, listed three times. A console buffer that grew while
  // it filled needed 512 KiB more than start-up did.
  std::string records;
  for (unsigned i = 0; records.size() < (1u << 20); ++i) records += std::to_string(i % 17) + ' ';
  records.resize(1u << 20);
  const std::string hours = "3 4 0 2 1 ";
  make_files(dir.path(), {file(hours), file(records), file("3.00")});
  std::string screen = opening();
  for (int i = 0; i < 3; ++i) screen += "\nGrade Points\n\n" + records + "\n" + std::string(kMenu);
  screen += "\nHours\n\n" + hours + "\n" + std::string(kMenu);
  screen += "\n3.00\n" + std::string(kMenu);

  const rlim_t limit = need + 64 * 1024;
  const RunResult run = run_gpa(dir.path(), "b\nb\nb\nc\nd\ng\n", limited_to(limit));
  SCOPED_TRACE("address space limited to " + std::to_string(limit) + " bytes");
  expect_clean_end(run);
  EXPECT_EQ(screen.size(), run.output.size());
  EXPECT_TRUE(screen == run.output);
  expect_files(dir.path(), {file(hours), file(records), file("3.00")});
}

}  // namespace
}  // namespace gpa::testing
