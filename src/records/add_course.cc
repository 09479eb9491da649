#include "records/add_course.h"

#include <string_view>

#include "console/number_writers.h"
#include "console/world.h"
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

bool append_record(DataFileStream& file, std::uint16_t value) {
  write_whole_number(file, value);
  file.write(" ");
  return file.send();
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

  // Both files are open before either is written, so that the course is
  // recorded in both or in neither: the n-th records of the two files belong
  // to the same course.
  DataFileStream hours_file = open_data_file(kHoursFile, data_file_mode::append);
  if (hours_file.failed()) end_program_with("\nUnable to create hours data file\n");
  DataFileStream points_file = open_data_file(kGradePointsFile, data_file_mode::append);
  if (points_file.failed()) {
    close_data_file(hours_file);
    end_program_with("\nUnable to create grade points data file\n");
  }

  const bool hours_whole = append_record(hours_file, hours);
  if (!hours_whole || !append_record(points_file, static_cast<std::uint16_t>(hours * points))) {
    // A record stored only in part would fuse with the next one: take back
    // what this addition stored in either file.
    hours_file.take_back();
    points_file.take_back();
    close_data_file(hours_file);
    close_data_file(points_file);
    end_program_with(hours_whole ? "\nUnable to create grade points data file\n"
                                 : "\nUnable to create hours data file\n");
  }
  close_data_file(hours_file);
  close_data_file(points_file);
}

}  // namespace gpa
