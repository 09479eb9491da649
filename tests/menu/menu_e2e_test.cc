// The built program's main menu, end to end.
#include <string>

#include <gtest/gtest.h>

#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

TEST(MenuEndToEnd, FirstScreenThenExit) {
  TempDir dir;
  const RunResult run = run_gpa(dir.path(), "g\n");
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(opening(), run.output);
}

}  // namespace
}  // namespace gpa::testing
