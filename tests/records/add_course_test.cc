// Option A's pieces: the grade bands and appending one record.
#include "records/add_course.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "records/data_file.h"
#include "support/temp_dir.h"

namespace gpa {
namespace {

using testing::InTempDir;
using testing::read_file;
using testing::write_file;

// Neighbouring rows such as 90 and 89 hold a band's lowest grade and the grade just below it, so a
// limit moved by one fails a row.
TEST(GradeToPoints, EveryBandEdge) {
  static const struct {
    std::uint16_t grade;
    std::uint16_t points;
  } kCases[] = {
      {100, 4}, {90, 4}, {89, 3}, {80, 3}, {79, 2}, {70, 2}, {69, 1}, {60, 1}, {59, 0}, {0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.grade);
    EXPECT_EQ(c.points, grade_to_points(c.grade));
  }
}

using AppendRecordTest = InTempDir;

TEST_F(AppendRecordTest, AddsTheValueAndOneSpaceAfterWhatTheFileHeld) {
  static const struct {
    const char* name;
    std::optional<std::string> before;  // nothing: the file is missing
    std::uint16_t value;
    // The Ctrl-Z row joins two strings because a hex escape takes in every hex digit after it:
    // "\x1a4" would be one escape.
    std::string after;
  } kCases[] = {
      {"missing file", std::nullopt, 3, "3 "},
      {"empty file", "", 0, "0 "},
      {"two digits", "9 ", 16, "9 16 "},
      {"after a Ctrl-Z byte", "3 \x1a", 4, "3 \x1a" + std::string("4 ")},
      {"after text that is no record", "x\r\n", 1, "x\r\n1 "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The rows share one directory, so what the last row left goes first; with no file there,
    // remove just returns false.
    std::filesystem::remove(kHoursFile);
    // An empty string still counts as a value here and calls write_file; only nullopt leaves the
    // file missing.
    if (c.before) write_file(kHoursFile, *c.before);
    {
      DataFileStream file = open_data_file(kHoursFile, data_file_mode::append);
      ASSERT_FALSE(file.failed());
      EXPECT_TRUE(append_record(file, Record(c.value)));
      // The record reached the file before the close.
      EXPECT_EQ(c.after, read_file(kHoursFile));
    }  // closed
    // Checked again because the stream's end must not add the record a second time.
    EXPECT_EQ(c.after, read_file(kHoursFile));
  }
}

}  // namespace
}  // namespace gpa
