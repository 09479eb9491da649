/*
 * Sets up the data files for a run of the program and checks what the run left. make and expect
 * each handle one name by the kind of its state, and the functions over DataFiles apply them to
 * three fixed names. expect_run joins the steps: files made, program run, then its end, output and
 * files checked.
 */
#include "support/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace gpa::testing {
namespace {

void make(const std::string& dir, const char* name, const FileState& state) {
  switch (state.kind) {
    case FileState::kAbsent:
      break;
    case FileState::kFile:
      write_file(dir + "/" + name, state.bytes);
      break;
    case FileState::kDirectory:
      std::filesystem::create_directory(dir + "/" + name);
      break;
  }
}

void expect(const std::string& dir, const char* name, const FileState& expected) {
  SCOPED_TRACE(name);
  const std::string path = dir + "/" + name;
  switch (expected.kind) {
    case FileState::kAbsent:
      // Looks at the name itself: exists(path) would follow a symbolic link, and a dangling one
      // would pass as absent.
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
      break;
    case FileState::kFile:
      EXPECT_EQ(expected.bytes, read_file(path));
      break;
    case FileState::kDirectory:
      EXPECT_TRUE(std::filesystem::is_directory(path));
      break;
  }
}

}  // namespace

void make_files(const std::string& dir, const DataFiles& files) {
  make(dir, "HOURS", files.hours);
  make(dir, "GPTS", files.gpts);
  make(dir, "GPA", files.gpa);
}

void expect_files(const std::string& dir, const DataFiles& files) {
  expect(dir, "HOURS", files.hours);
  expect(dir, "GPTS", files.gpts);
  expect(dir, "GPA", files.gpa);
}

void expect_clean_end(const RunResult& run) {
  EXPECT_FALSE(run.timed_out);
  EXPECT_TRUE(run.exited) << "signal " << run.signal;
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(0, run.signal);
  EXPECT_EQ("", run.errors);
}

void expect_clean_end(const RunResult& run, const std::string& output) {
  expect_clean_end(run);
  EXPECT_EQ(output, run.output);
}

void expect_run(const DataFiles& before, std::string_view input, const std::string& output,
                const DataFiles& after) {
  TempDir dir;
  make_files(dir.path(), before);
  const RunResult run = run_gpa(dir.path(), input);
  // These checks do not stop the test, so the files are compared even after a bad end.
  expect_clean_end(run, output);
  expect_files(dir.path(), after);
}

}  // namespace gpa::testing
