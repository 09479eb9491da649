// Option A with the built program: the dialogue on the screen and the bytes
// of HOURS, GPTS and GPA afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/data_files.h"
#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

struct Case {
  std::string name;
  DataFiles before;
  std::string input;
  std::string output;  // all of standard output
  DataFiles after;
};

const std::string kGradePrompt = "\nInput grade ";
const std::string kHoursPrompt = "Input hours ";

// The screen of a run that chooses A, answers both questions and ends with G
// (or at the end of the input) when the addition succeeds.
std::string added() { return opening() + kGradePrompt + kHoursPrompt + std::string(kMenu); }
// The screen of a run that ends at the grade with `message`.
std::string ended_at_grade(const std::string& message) {
  return opening() + kGradePrompt + message;
}
// The screen of a run that ends after the hours with `message`.
std::string ended_after_hours(const std::string& message) {
  return opening() + kGradePrompt + kHoursPrompt + message;
}

const std::string kInvalidGrade = "\nInvalid grade\n";
const std::string kInvalidHours = "\nInvalid number of hours\n";
const std::string kCtrlZ = "\x1a";

void run_case(const Case& c) {
  SCOPED_TRACE(c.name);
  expect_run(c.before, c.input, c.output, c.after);
}

const DataFiles kNoFiles = {absent(), absent(), absent()};
// Two earlier courses and a saved GPA.
const DataFiles kEarlierCourses = {file("4 1 "), file("16 4 "), file("3.00")};

TEST(AddCourseEndToEnd, WorkedExamplesAfterMissingFilesAndAfterEarlierRecords) {
  static const struct {
    const char* grade;
    const char* hours;
    const char* hours_record;
    const char* gpts_record;
  } kRows[] = {
      {"85", "3", "3 ", "9 "}, {"92", "4", "4 ", "16 "}, {"100", "1", "1 ", "4 "},
      {"89", "2", "2 ", "6 "}, {"60", "4", "4 ", "4 "},  {"59", "2", "2 ", "0 "},
      {"0", "0", "0 ", "0 "},
  };
  for (const auto& row : kRows) {
    const std::string input = std::string("a\n") + row.grade + "\n" + row.hours + "\ng\n";
    const std::string name = std::string("grade ") + row.grade + ", hours " + row.hours;
    run_case({name + " into missing files",
              kNoFiles,
              input,
              added(),
              {file(row.hours_record), file(row.gpts_record), absent()}});
    run_case({name + " after earlier records",
              kEarlierCourses,
              input,
              added(),
              {file(kEarlierCourses.hours.bytes + row.hours_record),
               file(kEarlierCourses.gpts.bytes + row.gpts_record), kEarlierCourses.gpa}});
  }
}

TEST(AddCourseEndToEnd, TwoAdditionsInOneRun) {
  run_case({"85 3 then 92 4",
            kNoFiles,
            "a\n85\n3\na\n92\n4\ng\n",
            opening() + kGradePrompt + kHoursPrompt + std::string(kMenu) + kGradePrompt +
                kHoursPrompt + std::string(kMenu),
            {file("3 4 "), file("9 16 "), absent()}});
}

TEST(AddCourseEndToEnd, AcceptedAnswers) {
  const Case kCases[] = {
      {"hours 0", kNoFiles, "a\n85\n0\ng\n", added(), {file("0 "), file("0 "), absent()}},
      {"hours 4, the largest grade point value",
       kNoFiles,
       "a\n90\n4\ng\n",
       added(),
       {file("4 "), file("16 "), absent()}},
      // Both answers are read at the grade's wait; the hours prompt still shows.
      {"85 3 typed on one line",
       kNoFiles,
       "a\n85 3\ng\n",
       added(),
       {file("3 "), file("9 "), absent()}},
      {"blank lines before each answer",
       kNoFiles,
       "a\n\n  85\n\t\n3\ng\n",
       added(),
       {file("3 "), file("9 "), absent()}},
      // The hours are read up to the end of the input and used; then no option
      // can be read and the program ends without a word.
      {"hours at the very end of the input",
       kNoFiles,
       "a\n85\n3",
       added(),
       {file("3 "), file("9 "), absent()}},
      {"hours at the end of the input after earlier records",
       kEarlierCourses,
       "a\n85\n3",
       added(),
       {file("4 1 3 "), file("16 4 9 "), kEarlierCourses.gpa}},
      // A Ctrl-Z byte ends what a listing shows, not the file: the record goes behind it.
      {"files ending with a Ctrl-Z byte",
       {file("3 " + kCtrlZ), file("9 " + kCtrlZ), absent()},
       "a\n92\n4\ng\n",
       added(),
       {file("3 " + kCtrlZ + "4 "), file("9 " + kCtrlZ + "16 "), absent()}},
  };
  for (const Case& c : kCases) run_case(c);
}

// Every refused answer ends the program at once with its message, and no data
// file is created or changed.
TEST(AddCourseEndToEnd, RefusedAnswersTouchNoFile) {
  static const struct {
    const char* name;
    const char* input;
    bool at_hours;  // the hours prompt was shown and the hours were refused
  } kCases[] = {
      {"grade 101", "a\n101\n3\ng\n", false},
      {"grade -5, read as 65531", "a\n-5\n3\ng\n", false},
      {"grade 65536, too large to read", "a\n65536\n3\ng\n", false},
      {"grade abc", "a\nabc\n3\ng\n", false},
      {"grade a lone minus sign", "a\n-\n3\ng\n", false},
      {"grade 0x without a digit", "a\n0x\n3\ng\n", false},
      {"input ends before the grade", "a\n", false},
      {"input ends after a blank line before the grade", "a\n  \n", false},
      {"hours 5", "a\n85\n5\ng\n", true},
      {"hours 65535", "a\n85\n65535\ng\n", true},
      {"hours abc", "a\n85\nabc\ng\n", true},
      {"hours a lone minus sign", "a\n85\n-\ng\n", true},
      {"hours 0x without a digit", "a\n85\n0x\ng\n", true},
      // 85 is the grade; .5 is left for the hours, where it cannot be read.
      {"grade 85.5", "a\n85.5\n3\ng\n", true},
      {"input ends before the hours", "a\n85\n", true},
      // The grade is read up to the end of the input and used; the hours read
      // then finds nothing.
      {"grade 85 at the very end of the input", "a\n85", true},
  };
  for (const auto& c : kCases) {
    const std::string output =
        c.at_hours ? ended_after_hours(kInvalidHours) : ended_at_grade(kInvalidGrade);
    run_case({std::string(c.name) + ", no files", kNoFiles, c.input, output, kNoFiles});
    run_case({std::string(c.name) + ", earlier records", kEarlierCourses, c.input, output,
              kEarlierCourses});
  }
}

}  // namespace
}  // namespace gpa::testing
