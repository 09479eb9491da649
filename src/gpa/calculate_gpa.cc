#include "gpa/calculate_gpa.h"

#include <cmath>

#include "console/number_writers.h"
#include "console/world.h"
#include "platform/process.h"
#include "records/data_file.h"
#include "records/wait.h"

namespace gpa {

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

  // GPA is rewritten only under its lock, so that two reports at once never
  // mix, and with the interruptions held from before it is opened (the open
  // may make it), so that none ends the program halfway: it holds its old
  // text whole or the new one, also on a full disk or at a file-size limit
  // (replace_with), and where there was none, none or the new one. A GPA
  // that cannot be opened, whose lock another program held all the wait,
  // that lost its name while the lock was waited for (deleted by another
  // program), or that is the same file as HOURS or GPTS, stays as it was,
  // and the report stands on the console only. Where the disk tells ahead
  // that it has no room for what the text has beyond GPA's length, GPA is
  // left as it was too. On a file system without locks it is written all
  // the same. A GPA that this report made and could not store its text in
  // is deleted again: where there was no GPA there stays none, rather than
  // an empty one.
  const HeldInterruptions held;  // Ctrl-C and the like wait for the whole change
  Wait wait;
  DataFileStream file(kGpaFile, data_file_mode::replace, &wait);
  if (file.is_hours_or_points()) return true;
  FileSystem::Lock lock = file.lock();
  while (lock == FileSystem::Lock::busy && wait.pause()) lock = file.lock();
  // A failed stream's lock is unsupported, and it replaces nothing.
  if (lock != FileSystem::Lock::held && lock != FileSystem::Lock::unsupported) return true;
  if (!file.replace_with(text.view()) && file.created()) file_system().remove(kGpaFile);
  return true;
}  // GPA closes here

}  // namespace gpa
