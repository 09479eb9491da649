// The program under an address-space limit just above what it needs to start:
// it takes no memory after start-up, so a long listing still ends cleanly
// with all of its output.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(MemoryLimitEndToEnd, LongListingsEndCleanlyJustAboveTheStartUpNeed) {
  if (!kPosixProgram)
    GTEST_SKIP() << "an address-space limit set before the program starts: " << kPosixOnly;
#ifdef GPA_SANITIZED
  GTEST_SKIP() << "the sanitizers need far more address space than the program";
#endif
  const std::string launched = launcher_in_the_way();
  if (!launched.empty()) GTEST_SKIP() << "an address-space limit on the program: " << launched;
  if (!takes_address_space_limits())
    GTEST_SKIP() << "this system does not lower a process's address-space limit";
  TempDir dir;
  // No program starts in 64 KiB of address space, its stack and code alone
  // take more: a start under that shows a limit that holds nothing back.
  if (ends_cleanly(run_gpa(dir.path(), "g\n", limited_to(64 * 1024)), opening()))
    GTEST_SKIP() << "the program starts under a limit of 64 KiB of address space: this system "
                    "does not enforce the limit";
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
