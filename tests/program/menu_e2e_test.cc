// The built program's main menu, end to end: what a run shows, how option
// letters are read, option F, and every way a run ends at the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/data_files.h"
#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

namespace fs = std::filesystem;

using std::string_literals::operator""s;

constexpr std::string_view kInvalidOption = "\nInvalid option\n";
constexpr std::string_view kGradePointsHeading = "\nGrade Points\n\n";
constexpr std::string_view kHoursHeading = "\nHours\n\n";

std::string screens(std::initializer_list<std::string_view> pieces) {
  std::string text = opening();
  for (std::string_view piece : pieces) text += piece;
  return text;
}

std::string listing(std::string_view heading, std::string_view contents) {
  return std::string(heading) + std::string(contents) + "\n" + std::string(kMenu);
}

// The whole first screen, spelled out byte for byte once, so that the pieces
// the other cases are built from are themselves checked.
TEST(MenuEndToEnd, FirstScreenThenExit) {
  static constexpr std::string_view kFirstScreen =
      "\n"
      "Grade Point Average Calculator\n"
      "\n"
      "(A) Add grade points and hours\n"
      "(B) Display grade points\n"
      "(C) Display hours\n"
      "(D) Display previously calculated GPA\n"
      "(E) Calculate GPA\n"
      "(F) Delete all user files\n"
      "(G) Exit program\n"
      "\n"
      "Input option ";
  EXPECT_EQ(kFirstScreen, opening());
  EXPECT_EQ(kFirstScreen.substr(kBanner.size()), kMenu);

  TempDir dir;
  const RunResult run = run_gpa(dir.path(), "g\n");
  expect_clean_end(run, std::string(kFirstScreen));
  expect_files(dir.path(), {});
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Runs that show only menus and listings: folding, skipped blanks and letters
// typed ahead on one line. The banner is in `expected` only once, at the top.
TEST(MenuEndToEnd, ReadsOptionLetters) {
  const std::string menu(kMenu);
  const struct Case {
    const char* row;
    std::string input;
    DataFiles before;
    std::string expected;  // after the opening
    DataFiles after;
  } kCases[] = {
      {"g", "g\n", {}, "", {}},
      {"G", "G\n", {}, "", {}},
      {"g without Enter", "g", {}, "", {}},
      {"f then g", "f\ng\n", {}, menu, {}},
      {"F then G", "F\nG\n", {}, menu, {}},
      {"three spaces then c", "   c\ng\n", {}, listing(kHoursHeading, ""), {.hours = file("")}},
      {"blank lines then g", "\n\n\n\ng\n", {}, "", {}},
      {"blank lines then G, the menu not repeated", "\n  \n\t\n G\n", {}, "", {}},
      {"tabs",
       "\t\tb\n\tg\n",
       {.gpts = file("9 ")},
       listing(kGradePointsHeading, "9 "),
       {.gpts = file("9 ")}},
      {"every kind of white space", " \t\v\f\r\n\r\r\ng", {}, "", {}},
      {"CR LF line ends",
       "c\r\ng\r\n",
       {.hours = file("3 ")},
       listing(kHoursHeading, "3 "),
       {.hours = file("3 ")}},
      {"bc on one line",
       "bc\ng\n",
       {.hours = file("3 4 "), .gpts = file("9 16 ")},
       listing(kGradePointsHeading, "9 16 ") + listing(kHoursHeading, "3 4 "),
       {.hours = file("3 4 "), .gpts = file("9 16 ")}},
      {"bcg on one line",
       "bcg",
       {.hours = file("3 "), .gpts = file("9 ")},
       listing(kGradePointsHeading, "9 ") + listing(kHoursHeading, "3 "),
       {.hours = file("3 "), .gpts = file("9 ")}},
      {"letters split by spaces",
       "b c  f b\ng\n",
       {.hours = file("3 "), .gpts = file("9 ")},
       listing(kGradePointsHeading, "9 ") + listing(kHoursHeading, "3 ") + menu +
           listing(kGradePointsHeading, ""),
       {.gpts = file("")}},
      {"a long session shows the banner once",
       "ffbbccFFBC\ng",
       {},
       menu + menu + listing(kGradePointsHeading, "") + listing(kGradePointsHeading, "") +
           listing(kHoursHeading, "") + listing(kHoursHeading, "") + menu + menu +
           listing(kGradePointsHeading, "") + listing(kHoursHeading, ""),
       {.hours = file(""), .gpts = file("")}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    make_files(dir.path(), c.before);
    const RunResult run = run_gpa(dir.path(), c.input);
    expect_clean_end(run, opening() + c.expected);
    expect_files(dir.path(), c.after);
  }
}

TEST(MenuEndToEnd, TheBannerIsShownOnceAboveTheFirstMenu) {
  TempDir dir;
  const RunResult run = run_gpa(dir.path(), "fbcfbcfbc\nd");
  EXPECT_EQ(0u, run.output.find(kBanner));
  EXPECT_EQ(std::string::npos, run.output.find(kBanner, 1));
  EXPECT_EQ(kBanner.size(), run.output.find(kMenu));
}

// Each lower-case letter selects what its upper-case letter does: the same
// screens and the same files.
TEST(MenuEndToEnd, LowerCaseLettersSelectTheSameOptions) {
  const struct {
    const char* lower;
    const char* upper;
    DataFiles before;
    std::string expected;  // after the opening
    DataFiles after;
  } kCases[] = {
      {"a\n85\n3\ng\n",
       "A\n85\n3\nG\n",
       {},
       "\nInput grade Input hours "s + std::string(kMenu),
       {.hours = file("3 "), .gpts = file("9 ")}},
      {"b\ng\n",
       "B\nG\n",
       {.gpts = file("9 ")},
       listing(kGradePointsHeading, "9 "),
       {.gpts = file("9 ")}},
      {"c\ng\n",
       "C\nG\n",
       {.hours = file("3 ")},
       listing(kHoursHeading, "3 "),
       {.hours = file("3 ")}},
      {"d\ng\n",
       "D\nG\n",
       {.gpa = file("3.00")},
       "\n3.00\n"s + std::string(kMenu),
       {.gpa = file("3.00")}},
      {"e\n9\n3\nc\ng\n",
       "E\n9\n3\nC\nG\n",
       {},
       "\nInput total grade point value Input total hours "s + std::string(kPlacesMenu) +
           "\nGPA is 3.00\n" + std::string(kMenu),
       {.gpa = file("3.00")}},
      {"f\ng\n",
       "F\nG\n",
       {.hours = file("3 "), .gpts = file("9 "), .gpa = file("3.00")},
       std::string(kMenu),
       {}},
      {"g\n", "G\n", {.hours = file("3 ")}, "", {.hours = file("3 ")}},
  };
  for (const auto& c : kCases) {
    for (const char* input : {c.lower, c.upper}) {
      SCOPED_TRACE(::testing::PrintToString(std::string(input)));
      TempDir dir;
      make_files(dir.path(), c.before);
      const RunResult run = run_gpa(dir.path(), input);
      expect_clean_end(run, opening() + c.expected);
      expect_files(dir.path(), c.after);
    }
  }
}

// Anything but a to g and A to G ends the run with the message, and nothing
// typed after it is read: the options behind it would change the files.
TEST(MenuEndToEnd, AnInvalidOptionEndsTheRun) {
  static const std::string kInvalid[] = {
      "h",    "H",    "z",    "Z",   "1",    "0",    "?",    "(",
      "\x01", "\x1b", "\x7f", "\0"s, "\x80", "\xc8", "\xe1", "\xff",
  };
  for (const std::string& option : kInvalid) {
    for (const char* after : {"\nf\n", "f\ng\n", ""}) {
      const std::string input = option + after;
      SCOPED_TRACE(::testing::PrintToString(input));
      TempDir dir;
      make_files(dir.path(), {.hours = file("3 "), .gpts = file("9 ")});
      const RunResult run = run_gpa(dir.path(), input);
      expect_clean_end(run, screens({kInvalidOption}));
      expect_files(dir.path(), {.hours = file("3 "), .gpts = file("9 ")});
    }
  }
}

TEST(MenuEndToEnd, AnInvalidOptionAfterAnotherOptionsOutputIsShownInFull) {
  // The long listing is more than the console holds back before it sends.
  const std::string many_records = [] {
    std::string s;
    while (s.size() < 300000) s += "16 ";
    return s;
  }();
  const struct {
    const char* row;
    std::string input;
    DataFiles before;
    std::string expected;  // after the opening
  } kCases[] = {
      {"after a listing",
       "bh\n",
       {.gpts = file("9 ")},
       listing(kGradePointsHeading, "9 ") + std::string(kInvalidOption)},
      {"after the GPA",
       "d\nz\n",
       {.gpa = file("3.00")},
       "\n3.00\n"s + std::string(kMenu) + std::string(kInvalidOption)},
      {"after F", "f?", {.hours = file("3 ")}, std::string(kMenu) + std::string(kInvalidOption)},
      {"after a long listing",
       "c\n1\n",
       {.hours = file(many_records)},
       listing(kHoursHeading, many_records) + std::string(kInvalidOption)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    make_files(dir.path(), c.before);
    const RunResult run = run_gpa(dir.path(), c.input);
    expect_clean_end(run, opening() + c.expected);
  }
}

// Option F deletes the three files by their exact names and writes nothing:
// the menu follows at once. A directory of a name stays, and what it holds.
TEST(MenuEndToEnd, OptionFDeletesTheDataFiles) {
  const DataFiles all = {.hours = file("3 4 "), .gpts = file("9 16 "), .gpa = file("3.00")};
  const std::string menu_then_empty_gpts = std::string(kMenu) + listing(kGradePointsHeading, "");
  const struct {
    const char* row;
    DataFiles before;
    const char* input;
    std::string expected;  // after the opening
    DataFiles after;
  } kCases[] = {
      {"no files", {}, "f\ng\n", std::string(kMenu), {}},
      {"all three", all, "f\ng\n", std::string(kMenu), {}},
      {"empty files",
       {.hours = file(""), .gpts = file(""), .gpa = file("")},
       "f\ng\n",
       std::string(kMenu),
       {}},
      {"only GPA", {.gpa = file("2.5")}, "f\ng\n", std::string(kMenu), {}},
      {"GPTS a directory",
       {.hours = file("3 "), .gpts = directory(), .gpa = file("3.00")},
       "f\ng\n",
       std::string(kMenu),
       {.gpts = directory()}},
      {"then B makes an empty GPTS", all, "f\nb\ng\n", menu_then_empty_gpts, {.gpts = file("")}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    make_files(dir.path(), c.before);
    // Names are exact where the file system tells case apart; on Windows
    // and MS-DOS gpa is GPA.
    if (kPosixProgram) write_file(dir.file("gpa"), "kept");
    write_file(dir.file("HOURS.BAK"), "kept");
    if (c.before.gpts.kind == FileState::kDirectory) write_file(dir.file("GPTS/GPA"), "9 ");
    const RunResult run = run_gpa(dir.path(), c.input);
    expect_clean_end(run, opening() + c.expected);
    expect_files(dir.path(), c.after);
    if (kPosixProgram) {
      EXPECT_EQ("kept", read_file(dir.file("gpa")));
    }
    EXPECT_EQ("kept", read_file(dir.file("HOURS.BAK")));
    if (c.before.gpts.kind == FileState::kDirectory) {
      EXPECT_EQ("9 ", read_file(dir.file("GPTS/GPA")));
    }
  }
}

// When the input ends before a letter, or a Ctrl-Z ends it for good, the run
// ends quietly: the screens so far, no message, status 0, no earlier option
// run again and none of the letters behind a Ctrl-Z.
TEST(MenuEndToEnd, TheEndOfInputAtTheMenuEndsTheRunQuietly) {
  const std::string menu(kMenu);
  const struct {
    const char* row;
    std::string input;
    std::string expected;  // after the opening
    DataFiles after;
  } kCases[] = {
      {"no input at all", "", "", {}},
      {"only blank lines", "\n\n   \n\t", "", {}},
      {"after F", "f\n", menu, {}},
      {"after C", "c", listing(kHoursHeading, ""), {.hours = file("")}},
      {"after B and blanks", "b\n\n \n", listing(kGradePointsHeading, ""), {.gpts = file("")}},
      {"Ctrl-Z first",
       "\x1a"
       "bcg\n",
       "",
       {}},
      {"Ctrl-Z then an invalid option",
       "\x1a"
       "h\n",
       "",
       {}},
      {"Ctrl-Z on its own line", "\x1a\nb\n", "", {}},
      {"Ctrl-Z after blanks",
       "  \n\t\x1a"
       "c",
       "",
       {}},
      {"Ctrl-Z after F",
       "f\x1a"
       "b\n",
       menu,
       {}},
      {"Ctrl-Z on the line after C",
       "c\n\x1a"
       "b\nz\n",
       listing(kHoursHeading, ""),
       {.hours = file("")}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    const RunResult run = run_gpa(dir.path(), c.input);
    expect_clean_end(run, opening() + c.expected);
    expect_files(dir.path(), c.after);
  }
}

}  // namespace
}  // namespace gpa::testing
