#include "gpa/calculate_gpa.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/number_writers.h"
#include "console/world.h"
#include "records/data_file.h"
#include "records/wait.h"

namespace gpa {
namespace {

// Whether the disk has room for `file` to hold `size` bytes from its start,
// where the disk tells ahead how much room it has: the file grows by what
// they have beyond its length now. The whole size is asked for first, which
// is all that a disk that cannot tell needs, and the length only after it.
bool has_room_to_hold(DataFileStream& file, std::size_t size) {
  const FileGrowth whole[] = {{file, size}};
  if (room_for(whole) == 1) return true;
  const std::optional<std::uint64_t> length = file.length();
  if (!length) return false;
  const FileGrowth beyond[] = {{file, size > *length ? size - *length : 0}};
  return room_for(beyond) == 1;
}

}  // namespace

bool calculate_gpa() {
  ConsoleOutput& out = console_output();
  out.write("\nInput total grade point value ");
  float grade_points = 0;
  if (!read_real(keyboard(), grade_points) || grade_points < 0) return fail_with("\nInvalid value");

  out.write("Input total hours ");
  float hours = 0;
  if (!read_real(keyboard(), hours) || hours < 0) return fail_with("\nInvalid total hours");

  const float gpa = grade_points / hours;
  // Total hours of zero give no GPA, whatever the total grade points, and
  // neither does a quotient beyond single precision.
  if (hours == 0 || !std::isfinite(gpa)) return fail_with("\nInvalid total hours");

  out.write(
      "\n(A) Display GPA to 0 places past decimal point\n"
      "(B) Display GPA to 1 place past decimal point\n"
      "(C) Display GPA to 2 places past decimal point\n"
      "(D) Display GPA to 3 places past decimal point\n"
      "(E) Display GPA to 4 places past decimal point\n"
      "\nInput option ");
  char letter = 0;
  if (!read_option(keyboard(), letter) || letter < 'A' || letter > 'E') {
    return fail_with("\nInvalid option\n");
  }
  const int places = letter - 'A';

  const FixedText text = fixed_text(gpa, places);
  out.write("\nGPA is ");
  out.write(text.view());
  out.write("\n");

  // GPA holds one whole GPA text or nothing. It is cut only once this
  // program holds its lock, so that two reports at once never mix, and a
  // text that the file takes only in part is cut back out. When GPA cannot
  // be opened, locked or cut, it stays as it was and the report stands on
  // the console only. On a file system without locks it is cut and written
  // all the same. A GPA that this report made and could not store its text
  // in is deleted again, under the lock: where there was no GPA there stays
  // none, rather than an empty one. Where the disk tells ahead that it has
  // no room for the text, GPA is not cut either: the report is not saved.
  Wait wait;
  DataFileStream file(kGpaFile, data_file_mode::replace, &wait);
  FileSystem::Lock lock = file.lock();
  while (lock == FileSystem::Lock::busy && wait.pause()) lock = file.lock();
  bool stored = false;
  if (lock != FileSystem::Lock::busy && has_room_to_hold(file, text.view().size()) && file.cut()) {
    file.write(text.view());
    stored = file.flush();
    if (!stored) file.cut();
  }
  if (!stored && file.created() &&
      (lock == FileSystem::Lock::held || lock == FileSystem::Lock::unsupported)) {
    file_system().remove(kGpaFile);
  }
  return true;
}  // GPA closes here

}  // namespace gpa
