// The built program's main menu, end to end: what a run shows, how option
// letters are read, option F, and every way a run ends at the menu.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

namespace fs = std::filesystem;

using std::string_literals::operator""s;

constexpr std::string_view kInvalidOption = "\nInvalid option\n";
constexpr std::string_view kGradePointsHeading = "\nGrade Points\n\n";
constexpr std::string_view kHoursHeading = "\nHours\n\n";

// The three data files after a run; nullopt: the file is absent.
struct Files {
  std::optional<std::string> hours = std::nullopt;
  std::optional<std::string> gpts = std::nullopt;
  std::optional<std::string> gpa = std::nullopt;
};

void put_files(const TempDir& dir, const Files& files) {
  if (files.hours) write_file(dir.file("HOURS"), *files.hours);
  if (files.gpts) write_file(dir.file("GPTS"), *files.gpts);
  if (files.gpa) write_file(dir.file("GPA"), *files.gpa);
}

void expect_files(const TempDir& dir, const Files& files) {
  EXPECT_EQ(files.hours, read_file(dir.file("HOURS"))) << "HOURS";
  EXPECT_EQ(files.gpts, read_file(dir.file("GPTS"))) << "GPTS";
  EXPECT_EQ(files.gpa, read_file(dir.file("GPA"))) << "GPA";
  // Not even as a directory or some other kind of file.
  EXPECT_EQ(files.hours.has_value(), fs::exists(dir.file("HOURS")));
  EXPECT_EQ(files.gpts.has_value(), fs::exists(dir.file("GPTS")));
  EXPECT_EQ(files.gpa.has_value(), fs::exists(dir.file("GPA")));
}

// The run ended by itself with status 0, said nothing on standard error and
// showed exactly `expected`.
void expect_quiet_end(const RunResult& run, const std::string& expected) {
  EXPECT_FALSE(run.timed_out);
  EXPECT_TRUE(run.exited) << "signal " << run.signal;
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.errors);
  EXPECT_EQ(expected, run.output);
}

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
  expect_quiet_end(run, std::string(kFirstScreen));
  expect_files(dir, {});
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Runs that show only menus and listings: folding, skipped blanks and letters
// typed ahead on one line. The banner is in `expected` only once, at the top.
TEST(MenuEndToEnd, ReadsOptionLetters) {
  const std::string menu(kMenu);
  const struct Case {
    const char* row;
    std::string input;
    Files before;
    std::string expected;  // after the opening
    Files after;
  } kCases[] = {
      {"g", "g\n", {}, "", {}},
      {"G", "G\n", {}, "", {}},
      {"g without Enter", "g", {}, "", {}},
      {"f then g", "f\ng\n", {}, menu, {}},
      {"F then G", "F\nG\n", {}, menu, {}},
      {"three spaces then c", "   c\ng\n", {}, listing(kHoursHeading, ""), {.hours = ""}},
      {"blank lines then g", "\n\n\n\ng\n", {}, "", {}},
      {"blank lines then G, the menu not repeated", "\n  \n\t\n G\n", {}, "", {}},
      {"tabs", "\t\tb\n\tg\n", {.gpts = "9 "}, listing(kGradePointsHeading, "9 "), {.gpts = "9 "}},
      {"every kind of white space", " \t\v\f\r\n\r\r\ng", {}, "", {}},
      {"CR LF line ends", "c\r\ng\r\n", {.hours = "3 "}, listing(kHoursHeading, "3 "), {.hours = "3 "}},
      {"bc on one line",
       "bc\ng\n",
       {.hours = "3 4 ", .gpts = "9 16 "},
       listing(kGradePointsHeading, "9 16 ") + listing(kHoursHeading, "3 4 "),
       {.hours = "3 4 ", .gpts = "9 16 "}},
      {"bcg on one line",
       "bcg",
       {.hours = "3 ", .gpts = "9 "},
       listing(kGradePointsHeading, "9 ") + listing(kHoursHeading, "3 "),
       {.hours = "3 ", .gpts = "9 "}},
      {"letters split by spaces", "b c  f b\ng\n", {.hours = "3 ", .gpts = "9 "},
       listing(kGradePointsHeading, "9 ") + listing(kHoursHeading, "3 ") + menu +
           listing(kGradePointsHeading, ""),
       {.gpts = ""}},
      {"a long session shows the banner once",
       "ffbbccFFBC\ng",
       {},
       menu + menu + listing(kGradePointsHeading, "") + listing(kGradePointsHeading, "") +
           listing(kHoursHeading, "") + listing(kHoursHeading, "") + menu + menu +
           listing(kGradePointsHeading, "") + listing(kHoursHeading, ""),
       {.hours = "", .gpts = ""}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    put_files(dir, c.before);
    const RunResult run = run_gpa(dir.path(), c.input);
    expect_quiet_end(run, opening() + c.expected);
    expect_files(dir, c.after);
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
    Files before;
    std::string expected;  // after the opening
    Files after;
  } kCases[] = {
      {"a\n85\n3\ng\n", "A\n85\n3\nG\n", {}, "\nInput grade Input hours "s + std::string(kMenu),
       {.hours = "3 ", .gpts = "9 "}},
      {"b\ng\n", "B\nG\n", {.gpts = "9 "}, listing(kGradePointsHeading, "9 "), {.gpts = "9 "}},
      {"c\ng\n", "C\nG\n", {.hours = "3 "}, listing(kHoursHeading, "3 "), {.hours = "3 "}},
      {"d\ng\n", "D\nG\n", {.gpa = "3.00"}, "\n3.00\n"s + std::string(kMenu), {.gpa = "3.00"}},
      {"e\n9\n3\nc\ng\n", "E\n9\n3\nC\nG\n", {},
       "\nInput total grade point value Input total hours "s + std::string(kPlacesMenu) + "\nGPA is 3.00\n" +
           std::string(kMenu),
       {.gpa = "3.00"}},
      {"f\ng\n", "F\nG\n", {.hours = "3 ", .gpts = "9 ", .gpa = "3.00"}, std::string(kMenu), {}},
      {"g\n", "G\n", {.hours = "3 "}, "", {.hours = "3 "}},
  };
  for (const auto& c : kCases) {
    for (const char* input : {c.lower, c.upper}) {
      SCOPED_TRACE(::testing::PrintToString(std::string(input)));
      TempDir dir;
      put_files(dir, c.before);
      const RunResult run = run_gpa(dir.path(), input);
      expect_quiet_end(run, opening() + c.expected);
      expect_files(dir, c.after);
    }
  }
}

// Anything but a to g and A to G ends the run with the message, and nothing
// typed after it is read: the options behind it would change the files.
TEST(MenuEndToEnd, AnInvalidOptionEndsTheRun) {
  static const std::string kInvalid[] = {
      "h", "H", "z", "Z", "1", "0", "?", "(", "\x01", "\x1b", "\x7f", "\0"s, "\x80", "\xc8", "\xe1", "\xff",
  };
  for (const std::string& option : kInvalid) {
    for (const char* after : {"\nf\n", "f\ng\n", ""}) {
      const std::string input = option + after;
      SCOPED_TRACE(::testing::PrintToString(input));
      TempDir dir;
      put_files(dir, {.hours = "3 ", .gpts = "9 "});
      const RunResult run = run_gpa(dir.path(), input);
      expect_quiet_end(run, screens({kInvalidOption}));
      expect_files(dir, {.hours = "3 ", .gpts = "9 "});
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
    Files before;
    std::string expected;  // after the opening
  } kCases[] = {
      {"after a listing", "bh\n", {.gpts = "9 "}, listing(kGradePointsHeading, "9 ") + std::string(kInvalidOption)},
      {"after the GPA", "d\nz\n", {.gpa = "3.00"}, "\n3.00\n"s + std::string(kMenu) + std::string(kInvalidOption)},
      {"after F", "f?", {.hours = "3 "}, std::string(kMenu) + std::string(kInvalidOption)},
      {"after a long listing",
       "c\n1\n",
       {.hours = many_records},
       listing(kHoursHeading, many_records) + std::string(kInvalidOption)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    put_files(dir, c.before);
    const RunResult run = run_gpa(dir.path(), c.input);
    expect_quiet_end(run, opening() + c.expected);
  }
}

// Option F deletes the three files and writes nothing: the menu follows at once.
TEST(MenuEndToEnd, OptionFDeletesTheDataFiles) {
  const struct {
    const char* row;
    Files before;
  } kCases[] = {
      {"no files", {}},
      {"all three", {.hours = "3 4 ", .gpts = "9 16 ", .gpa = "3.00"}},
      {"empty files", {.hours = "", .gpts = "", .gpa = ""}},
      {"only GPA", {.gpa = "2.5"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    put_files(dir, c.before);
    // Names are exact where the file system tells case apart; on Windows
    // gpa is GPA.
    if (!kWindowsProgram) write_file(dir.file("gpa"), "kept");
    const RunResult run = run_gpa(dir.path(), "f\ng\n");
    expect_quiet_end(run, screens({kMenu}));
    expect_files(dir, {});
    if (!kWindowsProgram) {
      EXPECT_EQ("kept", read_file(dir.file("gpa")));
    }
  }
}

TEST(MenuEndToEnd, OptionFThenBShowsAnEmptyListingAndMakesAnEmptyFile) {
  TempDir dir;
  put_files(dir, {.hours = "3 ", .gpts = "9 ", .gpa = "3.00"});
  const RunResult run = run_gpa(dir.path(), "f\nb\ng\n");
  expect_quiet_end(run, screens({kMenu, listing(kGradePointsHeading, "")}));
  expect_files(dir, {.gpts = ""});
}

TEST(MenuEndToEnd, OptionFLeavesADirectoryNamedGptsAndStillDeletesTheOthers) {
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty directory" : "directory with a file");
    TempDir dir;
    put_files(dir, {.hours = "3 ", .gpa = "3.00"});
    fs::create_directory(dir.file("GPTS"));
    if (!empty) write_file(dir.file("GPTS/GPA"), "9 ");
    const RunResult run = run_gpa(dir.path(), "f\ng\n");
    expect_quiet_end(run, screens({kMenu}));
    EXPECT_TRUE(fs::is_directory(dir.file("GPTS")));
    if (empty) {
      EXPECT_TRUE(fs::is_empty(dir.file("GPTS")));
    } else {
      EXPECT_EQ("9 ", read_file(dir.file("GPTS/GPA")));
    }
    EXPECT_FALSE(fs::exists(dir.file("HOURS")));
    EXPECT_FALSE(fs::exists(dir.file("GPA")));
  }
}

// When the input ends before a letter the run ends quietly: the screens so
// far, no message, status 0, and no earlier option run again.
TEST(MenuEndToEnd, TheEndOfInputAtTheMenuEndsTheRunQuietly) {
  const std::string menu(kMenu);
  const struct {
    const char* row;
    std::string input;
    std::string expected;  // after the opening
    Files after;
  } kCases[] = {
      {"no input at all", "", "", {}},
      {"only blank lines", "\n\n   \n\t", "", {}},
      {"after F", "f\n", menu, {}},
      {"after C", "c", listing(kHoursHeading, ""), {.hours = ""}},
      {"after B and blanks", "b\n\n \n", listing(kGradePointsHeading, ""), {.gpts = ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    const RunResult run = run_gpa(dir.path(), c.input);
    expect_quiet_end(run, opening() + c.expected);
    expect_files(dir, c.after);
  }
}

TEST(MenuEndToEnd, StandardInputThatIsEmptyFromTheStartEndsTheRunQuietly) {
  TempDir dir;
  RunOptions options;
  options.stdin_null = true;
  const RunResult run = run_gpa(dir.path(), "", options);
  expect_quiet_end(run, opening());
  expect_files(dir, {});
}

// Ctrl-Z ends the keyboard input for good: the letters behind it never run.
TEST(MenuEndToEnd, CtrlZAtTheMenuEndsTheRunQuietly) {
  const std::string menu(kMenu);
  const struct {
    const char* row;
    std::string input;
    std::string expected;  // after the opening
    Files after;
  } kCases[] = {
      {"Ctrl-Z first", "\x1a" "bcg\n", "", {}},
      {"Ctrl-Z then an invalid option", "\x1a" "h\n", "", {}},
      {"Ctrl-Z on its own line", "\x1a\nb\n", "", {}},
      {"Ctrl-Z after blanks", "  \n\t\x1a" "c", "", {}},
      {"Ctrl-Z after F", "f\x1a" "b\n", menu, {}},
      {"Ctrl-Z on the line after C", "c\n\x1a" "b\nz\n", listing(kHoursHeading, ""), {.hours = ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    TempDir dir;
    const RunResult run = run_gpa(dir.path(), c.input);
    expect_quiet_end(run, opening() + c.expected);
    expect_files(dir, c.after);
  }
}

}  // namespace
}  // namespace gpa::testing
