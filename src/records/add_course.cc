#include "records/add_course.h"

#include <string_view>

#include "console/number_writers.h"
#include "console/world.h"
#include "menu/exit_program.h"
#include "platform/process.h"
#include "records/data_file.h"
#include "records/record_room.h"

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

namespace {

constexpr std::string_view kNoHoursFile = "\nUnable to create hours data file\n";
constexpr std::string_view kNoPointsFile = "\nUnable to create grade points data file\n";

// Appends the course's two records, or ends the program with the message of
// the file that failed. False when nothing was written because HOURS was
// deleted between its open and its lock: then the addition is made again.
bool add_records(std::uint16_t hours, std::uint16_t grade_point_value) {
  const HeldInterruptions held;  // no Ctrl-C between the two records
  // Both files are open before either is written, so that the course is
  // recorded in both or in neither: the n-th records of the two files belong
  // to the same course.
  DataFileStream hours_file = open_data_file(kHoursFile, data_file_mode::append);
  if (hours_file.failed()) end_program_with(kNoHoursFile);
  DataFileStream points_file = open_data_file(kGradePointsFile, data_file_mode::append);
  if (points_file.failed()) {
    close_data_file(hours_file);
    end_program_with(kNoPointsFile);
  }
  // The lock of HOURS makes the additions of every program in the folder one
  // after another, so that their records pair and a take-back meets only its
  // own bytes. It is held until both files are closed: closing HOURS
  // releases it, so GPTS is closed first. A file system without locks is
  // written to all the same.
  const FileSystem::Lock lock = hours_file.lock();
  if (lock == FileSystem::Lock::busy || lock == FileSystem::Lock::deleted) {
    close_data_file(points_file);
    close_data_file(hours_file);
    if (lock == FileSystem::Lock::busy) end_program_with(kNoHoursFile);
    // Option F of another program deleted the files after they were opened:
    // records written now would be lost, or GPTS's alone kept.
    return false;
  }
  // Where the disk can tell ahead that a record will not fit (MS-DOS),
  // nothing is written.
  const std::size_t with_room =
      records_with_room(hours_file, hours, points_file, grade_point_value);
  if (with_room < 2) {
    close_data_file(points_file);
    close_data_file(hours_file);
    end_program_with(with_room == 0 ? kNoHoursFile : kNoPointsFile);
  }

  const bool hours_whole = append_record(hours_file, hours);
  if (!hours_whole || !append_record(points_file, grade_point_value)) {
    // A record stored only in part would fuse with the next one: take back
    // what this addition stored in either file.
    hours_file.take_back();
    points_file.take_back();
    close_data_file(points_file);
    close_data_file(hours_file);
    end_program_with(hours_whole ? kNoPointsFile : kNoHoursFile);
  }
  close_data_file(points_file);
  close_data_file(hours_file);
  return true;
}

}  // namespace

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

  // Made again, a bounded number of times, while the files keep being
  // deleted under it.
  for (int tries = 1; !add_records(hours, static_cast<std::uint16_t>(hours * points)); ++tries) {
    if (tries == kMostLockTries) end_program_with(kNoHoursFile);
  }
}

}  // namespace gpa
