// A whole typical session end to end: add a course, list its grade points,
// calculate and save the GPA, show it again, exit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/data_files.h"
#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

TEST(TypicalRunEndToEnd, AddListCalculateShowExit) {
  static const struct {
    const char* name;
    const char* input;
  } kCases[] = {
      {"lines ending in LF", "a\n85\n3\nb\ne\n9\n3\nc\nd\ng\n"},
      {"lines ending in CR LF", "a\r\n85\r\n3\r\nb\r\ne\r\n9\r\n3\r\nc\r\nd\r\ng\r\n"},
  };
  const std::string menu(kMenu);
  const std::string expected = opening() +
                               // a, 85, 3: grade 85 gives 3 points, 3 hours, 9 grade points
                               "\nInput grade Input hours " + menu +
                               // b
                               "\nGrade Points\n\n9 \n" + menu +
                               // e, 9, 3, c
                               "\nInput total grade point value Input total hours " +
                               std::string(kPlacesMenu) + "\nGPA is 3.00\n" + menu +
                               // d, then g ends the run without writing more
                               "\n3.00\n" + menu;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const RunResult run = run_gpa(dir.path(), c.input);
    expect_clean_end(run, expected);
    expect_files(dir.path(), {file("3 "), file("9 "), file("3.00")});
  }
}

}  // namespace
}  // namespace gpa::testing
