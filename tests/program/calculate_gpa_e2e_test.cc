// Option E end to end: the two totals, the places menu, the report on the
// console and the text saved in GPA, and every way the dialogue ends early.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/data_files.h"
#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

constexpr std::string_view kAskGradePoints = "\nInput total grade point value ";
constexpr std::string_view kAskHours = "Input total hours ";

// What the console shows from the first total's prompt up to the places
// prompt, both totals accepted.
std::string asked_totals_and_places() {
  return std::string(kAskGradePoints) + std::string(kAskHours) + std::string(kPlacesMenu);
}

// The console of a run that picks E, gets a report with `gpa_text` and exits with G.
std::string one_report(std::string_view gpa_text) {
  return opening() + asked_totals_and_places() + "\nGPA is " + std::string(gpa_text) + "\n" +
         std::string(kMenu);
}

TEST(CalculateGpaEndToEnd, ShowsAndSavesTheGpaText) {
  static const struct {
    const char* grade_points;
    const char* hours;
    const char* letter;
    const char* gpa_text;  // after "\nGPA is " and the whole of GPA
  } kCases[] = {
      {"35", "12", "C", "2.92"},
      {"35", "12", "A", "3"},
      {"35", "12", "E", "2.9167"},
      {"10", "4", "A", "3"},       // 2.5, an exact half, away from zero
      {"10", "4", "c", "2.50"},    // lower case picks 2 places
      {"9", "4", "B", "2.3"},      // 2.25
      {"14.5", "4", "C", "3.63"},  // 3.625
      {"45", "15", "B", "3.0"},
      {"0", "5", "E", "0.0000"},
      {"0", "5", "A", "0"},
      {"0", "5", "C", "0.00"},
      {"-0", "5", "C", "0.00"},  // a minus zero is not below zero
      {"1e20", "1", "A", "100000002004087700000"},
      {"1e20", "1", "E", "100000002004087700000.0000"},  // longer than 23 characters, kept whole
      {"16", "4", "d", "4.000"},
  };
  for (const auto& c : kCases) {
    const std::string input =
        std::string("e\n") + c.grade_points + "\n" + c.hours + "\n" + c.letter + "\ng\n";
    SCOPED_TRACE(::testing::PrintToString(input));
    TempDir dir;
    const RunResult run = run_gpa(dir.path(), input);
    expect_clean_end(run);
    EXPECT_EQ(one_report(c.gpa_text), run.output);
    EXPECT_EQ(std::optional<std::string>(c.gpa_text), read_file(dir.file("GPA")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("HOURS")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("GPTS")));
  }
}

TEST(CalculateGpaEndToEnd, AnswersTypedAheadOnOneLine) {
  // Only the first token counts each time; the rest waits for the next read.
  TempDir dir;
  const RunResult run = run_gpa(dir.path(), "e 35 12 cx\n");
  expect_clean_end(run);
  // After the report, x is read as the next option and is none.
  EXPECT_EQ(opening() + asked_totals_and_places() + "\nGPA is 2.92\n" + std::string(kMenu) +
                "\nInvalid option\n",
            run.output);
  EXPECT_EQ(std::optional<std::string>("2.92"), read_file(dir.file("GPA")));
}

// Each of these ends the program before anything is saved.
TEST(CalculateGpaEndToEnd, RefusedAnswersEndTheRunAndLeaveGpaAlone) {
  static const struct {
    const char* input;
    std::string shown;  // after the opening
  } kCases[] = {
      // A negative first total: the hours are never asked for.
      {"e\n-1\n3\nc\n", std::string(kAskGradePoints) + "\nInvalid value"},
      {"e\n-0.001\n", std::string(kAskGradePoints) + "\nInvalid value"},
      // A negative second total: the places menu is never shown.
      {"e\n9\n-3\nc\n",
       std::string(kAskGradePoints) + std::string(kAskHours) + "\nInvalid total hours"},
      {"e\n0\n-1e-30\n",
       std::string(kAskGradePoints) + std::string(kAskHours) + "\nInvalid total hours"},
      // No hours, or a quotient beyond single precision: no GPA exists.
      {"e\n9\n0\nc\n",
       std::string(kAskGradePoints) + std::string(kAskHours) + "\nInvalid total hours"},
      {"e\n0\n0\nc\n",
       std::string(kAskGradePoints) + std::string(kAskHours) + "\nInvalid total hours"},
      {"e\n1e38\n0.01\nc\n",
       std::string(kAskGradePoints) + std::string(kAskHours) + "\nInvalid total hours"},
      // Letters that pick no places.
      {"e\n9\n3\nF\ng\n", asked_totals_and_places() + "\nInvalid option\n"},
      {"e\n9\n3\ng\n", asked_totals_and_places() + "\nInvalid option\n"},
      {"e\n9\n3\n2\ng\n", asked_totals_and_places() + "\nInvalid option\n"},
      {"e\n9\n3\n@\ng\n", asked_totals_and_places() + "\nInvalid option\n"},
      // Reads that fail.
      {"e\nabc\n3\nc\n", std::string(kAskGradePoints) + "\nInvalid value"},
      {"e\n", std::string(kAskGradePoints) + "\nInvalid value"},
      {"e\n9\nabc\nc\n",
       std::string(kAskGradePoints) + std::string(kAskHours) + "\nInvalid total hours"},
      {"e\n9\n", std::string(kAskGradePoints) + std::string(kAskHours) + "\nInvalid total hours"},
      {"e\n9\n3\n", asked_totals_and_places() + "\nInvalid option\n"},
      {"e\n9\n3\n \n\n", asked_totals_and_places() + "\nInvalid option\n"},
      // A total that ends with the input, no line feed after it, still counts.
      {"e\n9", std::string(kAskGradePoints) + std::string(kAskHours) + "\nInvalid total hours"},
      {"e\n9\n3", asked_totals_and_places() + "\nInvalid option\n"},
  };
  const std::optional<std::string> kPriors[] = {std::nullopt, std::string("1.2345")};
  for (const auto& c : kCases) {
    for (const auto& prior : kPriors) {
      SCOPED_TRACE(::testing::PrintToString(std::string(c.input)) +
                   (prior ? " with GPA" : " without GPA"));
      TempDir dir;
      if (prior) write_file(dir.file("GPA"), *prior);
      const RunResult run = run_gpa(dir.path(), c.input);
      expect_clean_end(run);
      EXPECT_EQ(opening() + c.shown, run.output);
      EXPECT_EQ(prior, read_file(dir.file("GPA")));
      EXPECT_FALSE(std::filesystem::exists(dir.file("HOURS")));
      EXPECT_FALSE(std::filesystem::exists(dir.file("GPTS")));
    }
  }
}

TEST(CalculateGpaEndToEnd, ASecondReportReplacesTheFirst) {
  TempDir dir;
  // The first text (6 characters) is longer than the second (1).
  const RunResult run = run_gpa(dir.path(), "e\n35\n12\ne\ne\n10\n4\na\ng\n");
  expect_clean_end(run);
  EXPECT_EQ(opening() + asked_totals_and_places() + "\nGPA is 2.9167\n" + std::string(kMenu) +
                asked_totals_and_places() + "\nGPA is 3\n" + std::string(kMenu),
            run.output);
  EXPECT_EQ(std::optional<std::string>("3"), read_file(dir.file("GPA")));
}

TEST(CalculateGpaEndToEnd, ReplacesALongerFileLeftByAnEarlierRun) {
  TempDir dir;
  write_file(dir.file("GPA"), "100000002004087700000.0000");
  const RunResult run = run_gpa(dir.path(), "e\n9\n4\nb\ng\n");
  expect_clean_end(run);
  EXPECT_EQ(one_report("2.3"), run.output);
  EXPECT_EQ(std::optional<std::string>("2.3"), read_file(dir.file("GPA")));
}

// GPA the same file as HOURS or GPTS, by a second name or a symbolic link:
// the report is shown and not saved, and the records stay as they were (the
// next addition would otherwise fuse with the GPA text).
TEST(CalculateGpaEndToEnd, AGpaThatIsHoursOrGptsIsShownAndNotSaved) {
  if (kMsdosProgram) {
    GTEST_SKIP() << "a FAT disk has no second names, and DOS tells no file numbers: "
                 << kDosboxInTheWay;
  }
  if (kWebProgram) {
    GTEST_SKIP() << "a GPA that is HOURS or GPTS by another name: " << kBrowserInTheWay;
  }
  static const struct {
    const char* name;
    const char* target;  // HOURS or GPTS
    bool symbolic;
  } kCases[] = {
      {"GPA a second name of HOURS", "HOURS", false},
      {"GPA a second name of GPTS", "GPTS", false},
      {"GPA a symbolic link to HOURS", "HOURS", true},
      {"GPA a symbolic link to GPTS", "GPTS", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("HOURS"), "3 4 ");
    write_file(dir.file("GPTS"), "9 16 ");
    std::error_code error;
    if (c.symbolic) {
      std::filesystem::create_symlink(c.target, dir.file("GPA"), error);
    } else {
      std::filesystem::create_hard_link(dir.file(c.target), dir.file("GPA"), error);
    }
    ASSERT_FALSE(error) << error.message();
    const RunResult run = run_gpa(dir.path(), "e\n9\n3\nc\na\n85\n3\ng\n");
    expect_clean_end(run);
    EXPECT_EQ(opening() + asked_totals_and_places() + "\nGPA is 3.00\n" + std::string(kMenu) +
                  "\nInput grade Input hours " + std::string(kMenu),
              run.output);
    EXPECT_EQ(std::optional<std::string>("3 4 3 "), read_file(dir.file("HOURS")));
    EXPECT_EQ(std::optional<std::string>("9 16 9 "), read_file(dir.file("GPTS")));
  }
}

}  // namespace
}  // namespace gpa::testing
