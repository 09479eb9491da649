#include "records/add_course.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/number_writers.h"
#include "console/world.h"
#include "platform/process.h"
#include "records/hours_lock.h"

namespace gpa {

std::uint16_t grade_to_points(std::uint16_t grade) {
  if (grade >= 90) return 4;
  if (grade >= 80) return 3;
  if (grade >= 70) return 2;
  if (grade >= 60) return 1;
  return 0;
}

Record::Record(std::uint16_t value) {
  write_whole_number(*this, value);
  write(" ");
}

void Record::write(std::string_view text) {
  const std::size_t room = std::min(text.size(), text_.size() - size_);
  std::copy_n(text.data(), room, text_.data() + size_);
  size_ += room;
}

bool append_record(DataFileStream& file, const Record& record) {
  file.write(record.text());
  return file.flush();
}

namespace {

constexpr std::string_view kNoHoursFile = "\nUnable to create hours data file\n";
constexpr std::string_view kNoPointsFile = "\nUnable to create grade points data file\n";

// Appends the course's two records under the lock of HOURS: the message of
// the file that failed, or nothing.
std::string_view add_records(std::uint16_t hours, std::uint16_t grade_point_value) {
  LockedFiles locked;
  switch (lock_hours(locked, LockedFiles::hours_and_points)) {
    case HoursLock::held:
      break;
    case HoursLock::no_points:
      return kNoPointsFile;
    case HoursLock::no_hours:
    case HoursLock::busy:
      return kNoHoursFile;
  }
  switch (write_course_records(*locked.hours, *locked.points, hours, grade_point_value)) {
    case Recorded::both:
      break;
    case Recorded::hours_refused:
      return kNoHoursFile;
    case Recorded::points_refused:
      return kNoPointsFile;
  }
  return {};
}  // GPTS closes, then HOURS, which releases the lock

}  // namespace

Recorded write_course_records(DataFileStream& hours_file, DataFileStream& points_file,
                              std::uint16_t hours, std::uint16_t grade_point_value) {
  const HeldInterruptions held;  // Ctrl-C and the like wait for both records or neither
  const Record hours_record(hours);
  const Record points_record(grade_point_value);
  // Where the disk tells ahead that a record will not fit, nothing is
  // written.
  const std::array<FileGrowth, 2> growths = {{
      {hours_file, hours_record.text().size()},
      {points_file, points_record.text().size()},
  }};
  const std::size_t with_room = room_for(growths);
  if (with_room < 2) return with_room == 0 ? Recorded::hours_refused : Recorded::points_refused;
  const bool hours_whole = append_record(hours_file, hours_record);
  if (hours_whole && append_record(points_file, points_record)) return Recorded::both;
  // A record stored only in part would fuse with the next one: take back
  // what this addition stored in either file.
  hours_file.take_back();
  points_file.take_back();
  return hours_whole ? Recorded::points_refused : Recorded::hours_refused;
}

bool add_grade_points_and_hours() {
  ConsoleOutput& out = console_output();
  out.write("\nInput grade ");
  std::uint16_t grade = 0;
  // An answer that cannot be read counts as one out of range: no record is
  // ever made from a value the user did not type.
  if (!read_whole_number(keyboard(), grade) || grade > 100) return fail_with("\nInvalid grade\n");
  const std::uint16_t points = grade_to_points(grade);

  out.write("Input hours ");
  std::uint16_t hours = 0;
  if (!read_whole_number(keyboard(), hours) || hours > 4) {
    return fail_with("\nInvalid number of hours\n");
  }

  const std::string_view failed = add_records(hours, static_cast<std::uint16_t>(hours * points));
  if (!failed.empty()) return fail_with(failed);
  return true;
}

}  // namespace gpa
