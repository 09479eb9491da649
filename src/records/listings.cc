#include "records/listings.h"

#include "console/world.h"

namespace gpa {
namespace {

bool display_records(const char* heading, const char* name) {
  console_output().write(heading);
  {
    DataFileStream file = open_data_file(name, data_file_mode::read_or_create);
    list_file(file);
  }  // closed before the listing ends
  console_output().write("\n");
  return true;
}

}  // namespace

void list_file(DataFileStream& file) {
  // A buffered run at a time: the same characters, in the same order, as one
  // read_character after another, without a call per character.
  for (std::string_view run = file.read_run(); !run.empty(); run = file.read_run()) {
    console_output().write(run);
  }
}

bool display_grade_points() { return display_records("\nGrade Points\n\n", kGradePointsFile); }

bool display_hours() { return display_records("\nHours\n\n", kHoursFile); }

bool display_previous_gpa() {
  DataFileStream file = open_data_file(kGpaFile, data_file_mode::read_existing);
  if (file.failed()) return end_with("\nUnable to open GPA data file\n");
  console_output().write("\n");
  list_file(file);
  console_output().write("\n");
  return true;
}

}  // namespace gpa
