#include "records/add_course.h"

#include <string_view>

#include "console/console.h"
#include "console/number_writers.h"
#include "menu/exit_program.h"
#include "records/data_file.h"

namespace gpa {

std::uint16_t grade_to_points(std::uint16_t grade) {
  if (grade >= 90) return 4;
  if (grade >= 80) return 3;
  if (grade >= 70) return 2;
  if (grade >= 60) return 1;
  return 0;
}

AppendResult append_record(const char* name, std::uint16_t value) {
  DataFileStream file = open_data_file(name, data_file_mode::append);
  if (file.failed()) return {false, 0};
  write_whole_number(file, value);
  file.write(" ");
  close_data_file(file);
  return {true, file.bytes_stored()};
}

void add_grade_points_and_hours() {
  ConsoleOutput& out = console_output();
  out.write("\nInput grade ");
  std::uint16_t grade = 0;
  // An answer that cannot be read counts as one out of range: no record is
  // ever made from a value the user did not type.
  if (!read_whole_number(keyboard(), grade) || grade > 100) end_program_with("\nInvalid grade\n");
  const std::uint16_t points = grade_to_points(grade);

  out.write("Input hours ");
  std::uint16_t hours = 0;
  if (!read_whole_number(keyboard(), hours) || hours > 4) {
    end_program_with("\nInvalid number of hours\n");
  }

  const AppendResult hours_record = append_record(kHoursFile, hours);
  if (!hours_record.opened) end_program_with("\nUnable to create hours data file\n");
  if (!append_record(kGradePointsFile, static_cast<std::uint16_t>(hours * points)).opened) {
    // Without its grade points the hours record would pair every later course
    // with the wrong one: take it back out.
    remove_file_tail(kHoursFile, hours_record.stored);
    end_program_with("\nUnable to create grade points data file\n");
  }
}

}  // namespace gpa
