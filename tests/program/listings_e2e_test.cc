// Options B, C and D end to end: the data files copied to the console under
// the text convention, framed by their headings, and what is left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/data_files.h"
#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

struct Option {
  const char* letter;
  const char* file;
  const char* heading;  // what comes before the file's characters
};
constexpr Option kGradePoints = {"b", "GPTS", "\nGrade Points\n\n"};
constexpr Option kHours = {"c", "HOURS", "\nHours\n\n"};
constexpr Option kGpa = {"d", "GPA", "\n"};

// The console of a run that lists `option` once, showing `characters`, and exits.
std::string one_listing(const Option& option, std::string_view characters) {
  return opening() + option.heading + std::string(characters) + "\n" + std::string(kMenu);
}

TEST(ListingsEndToEnd, CopiesTheFileUnderTheTextConvention) {
  static const struct {
    Option option;
    std::string content;  // the file's bytes, which stay as they are
    std::string shown;    // the listing between the heading and the closing "\n"
  } kCases[] = {
      {kGradePoints, "9 16 ", "9 16 "},
      {kHours, "3 4 ", "3 4 "},
      {kGpa, "3.00", "3.00"},
      {kGradePoints, "", ""},
      {kHours, "", ""},
      {kGpa, "", ""},  // two line breaks and nothing between them
      // Spaces and line feeds are neither skipped nor trimmed.
      {kHours, "  3 \n\n4  ", "  3 \n\n4  "},
      // A hand-edited file: each CR LF pair shows as one line feed, any other CR as itself.
      {kGradePoints, "9 \r\n16 \r\n", "9 \n16 \n"},
      {kHours, "3\r4 ", "3\r4 "},
      {kHours, "3 \r\r\n4 \r", "3 \r\n4 \r"},  // a CR as the very last byte
      {kGpa, "\r\n3.00\r\n", "\n3.00\n"},
      {kGradePoints, "\r", "\r"},
      {kGradePoints, "\n\r", "\n\r"},
      // The first Ctrl-Z ends the contents; the closing line break still follows.
      {kGradePoints,
       std::string("9 \x1a"
                   "16 \x1a",
                   7),
       "9 "},
      {kHours,
       std::string("\x1a"
                   "3 ",
                   3),
       ""},
      {kGpa,
       std::string("2.\x1a"
                   "50",
                   5),
       "2."},
      {kHours, std::string("3\r\x1a\n", 4), "3\r"},
      // Byte 255 and other bytes are ordinary characters.
      {kGradePoints,
       "9 \xff"
       "16 ",
       "9 \xff"
       "16 "},
      {kGpa, "\xff", "\xff"},
      {kHours, std::string("3\0 \x01\x7f\x80\xfe", 7), std::string("3\0 \x01\x7f\x80\xfe", 7)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.option.file) + " " + ::testing::PrintToString(c.content));
    TempDir dir;
    write_file(dir.file(c.option.file), c.content);
    const RunResult run = run_gpa(dir.path(), std::string(c.option.letter) + "\ng\n");
    expect_clean_end(run);
    EXPECT_EQ(one_listing(c.option, c.shown), run.output);
    EXPECT_EQ(std::optional<std::string>(c.content), read_file(dir.file(c.option.file)));
  }
}

// Files larger than the stream's 512-byte buffer, with the pairs and the
// lone carriage returns placed where one buffer ends and the next begins.
TEST(ListingsEndToEnd, ListsFilesLargerThanOneBuffer) {
  const std::string filler = "9 16 4 0 12 ";  // 12 bytes of records
  auto records = [&](std::size_t size) {
    std::string text;
    while (text.size() < size) text += filler;
    text.resize(size);
    return text;
  };
  static const struct Piece {
    std::size_t filler;  // records before the special bytes
    const char* bytes;
    const char* shown;
  } kLayouts[][4] = {
      // CR LF straddling offset 512, a lone CR ending the second buffer, a
      // CR LF starting the third, and a pair inside the fourth.
      {{511, "\r\n", "\n"}, {510, "\r", "\r"}, {0, "\r\n", "\n"}, {4000, "\r\n", "\n"}},
      // A lone CR then a CR LF across 512; a CR as the last byte of the file.
      {{510, "\r\r\n", "\r\n"}, {1500, "x", "x"}, {2000, "\xff", "\xff"}, {976, "\r", "\r"}},
      // A CR right at 512 followed by its LF; a Ctrl-Z at 1024 ends the listing.
      {{512, "\r\n", "\n"}, {510, "\x1a", ""}, {4000, "\r\n", ""}, {0, "", ""}},
  };
  for (const auto& layout : kLayouts) {
    std::string content, shown;
    bool ended = false;
    for (const Piece& p : layout) {
      const std::string text = records(p.filler);
      content += text;
      if (!ended) shown += text;
      content += p.bytes;
      if (!ended) shown += p.shown;
      if (std::string_view(p.bytes) == "\x1a") ended = true;
    }
    SCOPED_TRACE("file of " + std::to_string(content.size()) + " bytes");
    ASSERT_GT(content.size(), 4000u);
    for (const Option& option : {kGradePoints, kHours, kGpa}) {
      SCOPED_TRACE(option.file);
      TempDir dir;
      write_file(dir.file(option.file), content);
      const RunResult run = run_gpa(dir.path(), std::string(option.letter) + "\ng\n");
      expect_clean_end(run);
      EXPECT_EQ(one_listing(option, shown), run.output);
      EXPECT_EQ(std::optional<std::string>(content), read_file(dir.file(option.file)));
    }
  }
}

TEST(ListingsEndToEnd, MissingRecordFileIsCreatedEmpty) {
  for (const Option& option : {kGradePoints, kHours}) {
    SCOPED_TRACE(option.file);
    TempDir dir;
    const RunResult run = run_gpa(dir.path(), std::string(option.letter) + "\ng\n");
    expect_clean_end(run);
    EXPECT_EQ(one_listing(option, ""), run.output);
    EXPECT_EQ(std::optional<std::string>(""), read_file(dir.file(option.file)));
    // Only the listed file is made.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()),
                               std::filesystem::directory_iterator()));
  }
}

TEST(ListingsEndToEnd, NoGpaEndsTheRunWithItsMessageOnly) {
  static const struct {
    const char* name;
    bool directory;  // GPA is a directory, else it is missing
  } kCases[] = {{"missing", false}, {"a directory", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.directory) std::filesystem::create_directory(dir.file("GPA"));
    const RunResult run = run_gpa(dir.path(), "d\ng\n");
    expect_clean_end(run);
    // Neither the leading nor the closing line break, and no more menu.
    EXPECT_EQ(opening() + "\nUnable to open GPA data file\n", run.output);
    EXPECT_EQ(c.directory, std::filesystem::is_directory(dir.file("GPA")));
    EXPECT_EQ(c.directory ? 1 : 0, std::distance(std::filesystem::directory_iterator(dir.path()),
                                                 std::filesystem::directory_iterator()));
  }
}

TEST(ListingsEndToEnd, ShowsWhatOptionsAAndEWroteInTheSameRun) {
  TempDir dir;
  const RunResult run = run_gpa(dir.path(),
                                "a\n85\n3\n"
                                "a\n92\n4\n"
                                "A\n0\n0\n"
                                "b\nc\n"
                                "e\n25\n7\ne\n"
                                "d\ng\n");
  expect_clean_end(run);
  const std::string add = "\nInput grade Input hours " + std::string(kMenu);
  EXPECT_EQ(opening() + add + add + add +                                              //
                "\nGrade Points\n\n9 16 0 \n" + std::string(kMenu) +                   //
                "\nHours\n\n3 4 0 \n" + std::string(kMenu) +                           //
                "\nInput total grade point value Input total hours " +                 //
                std::string(kPlacesMenu) + "\nGPA is 3.5714\n" + std::string(kMenu) +  //
                "\n3.5714\n" + std::string(kMenu),
            run.output);
  EXPECT_EQ(std::optional<std::string>("9 16 0 "), read_file(dir.file("GPTS")));
  EXPECT_EQ(std::optional<std::string>("3 4 0 "), read_file(dir.file("HOURS")));
  EXPECT_EQ(std::optional<std::string>("3.5714"), read_file(dir.file("GPA")));
}

TEST(ListingsEndToEnd, AfterDeletingEveryFileTheListingsAreEmpty) {
  TempDir dir;
  write_file(dir.file("GPTS"), "9 16 ");
  write_file(dir.file("HOURS"), "3 4 ");
  write_file(dir.file("GPA"), "3.57");
  const RunResult run = run_gpa(dir.path(), "b\nf\nb\nc\nd\ng\n");
  expect_clean_end(run);
  EXPECT_EQ(opening() + "\nGrade Points\n\n9 16 \n" + std::string(kMenu) + std::string(kMenu) +
                "\nGrade Points\n\n\n" + std::string(kMenu) + "\nHours\n\n\n" + std::string(kMenu) +
                "\nUnable to open GPA data file\n",
            run.output);
  EXPECT_EQ(std::optional<std::string>(""), read_file(dir.file("GPTS")));
  EXPECT_EQ(std::optional<std::string>(""), read_file(dir.file("HOURS")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("GPA")));
}

}  // namespace
}  // namespace gpa::testing
