// The built program's command line, end to end: -h, --help and --version are
// answered on standard output without a dialogue and without touching a
// file; every other command line is ignored and the dialogue runs as ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/data_files.h"
#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "Usage: gpa [-h | --help | --version]\n"
    "\n"
    "gpa keeps a student's course results and works out a grade point average.\n"
    "It shows a menu on standard output and reads the answers typed on standard\n"
    "input. It keeps the records in the files HOURS, GPTS and GPA in the current\n"
    "directory.\n"
    "\n"
    "  -h, --help  show this text and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Any other argument is ignored. The manual tells the rest: man gpa, or the\n"
    "text file gpa.txt beside the program.\n";

RunOptions with_arguments(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return options;
}

// The answer comes before any input is read: input that would add a course,
// or delete the files, has no effect, and files already there stay as they
// are. In an empty folder nothing is created.
TEST(CommandLineEndToEnd, HelpAndVersionAnswerAndEndTouchingNoFile) {
  const std::string version = std::string("gpa ") + kProjectVersion + "\n";
  const struct Case {
    const char* argument;
    std::string expected;
  } kCases[] = {
      {"-h", std::string(kUsage)}, {"--help", std::string(kUsage)}, {"--version", version}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.argument);
    for (const char* input : {"", "a\n85\n3\ng\n", "f\ng\n"}) {
      SCOPED_TRACE(input);
      TempDir empty;
      expect_clean_end(run_gpa(empty.path(), input, with_arguments({c.argument})), c.expected);
      EXPECT_TRUE(fs::is_empty(empty.path()));

      TempDir kept;
      const DataFiles files = {.hours = file("3 "), .gpts = file("9 "), .gpa = file("3.00")};
      make_files(kept.path(), files);
      expect_clean_end(run_gpa(kept.path(), input, with_arguments({c.argument})), c.expected);
      expect_files(kept.path(), files);
    }
  }
}

// Any other command line is not looked at: the dialogue runs as without
// arguments, here adding a course and ending on g.
TEST(CommandLineEndToEnd, OtherCommandLinesAreIgnored) {
  const std::vector<std::vector<std::string>> kCommandLines = {
      {"--help", "--version"},
      {"--version", "--help"},
      {"--help", ""},
      {"-h", "--help"},
      {"-h", ""},
      {"-H"},
      {"-h "},
      {"-help"},
      {"--HELP"},
      {"-v"},
      {"help"},
      {"--help=all"},
      {"--version "},
      {""},
      {"HOURS"},
      {"a", "85", "3"},
  };
  const std::string expected = opening() + "\nInput grade Input hours " + std::string(kMenu);
  for (const std::vector<std::string>& arguments : kCommandLines) {
    std::string shown;
    for (const std::string& argument : arguments) shown += "[" + argument + "]";
    SCOPED_TRACE(shown);
    TempDir dir;
    expect_clean_end(run_gpa(dir.path(), "a\n85\n3\ng\n", with_arguments(arguments)), expected);
    expect_files(dir.path(), {.hours = file("3 "), .gpts = file("9 ")});
  }
}

}  // namespace
}  // namespace gpa::testing
