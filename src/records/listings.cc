#include "records/listings.h"

#include "console/world.h"
#include "records/wait.h"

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

// GPA is read under its shared lock, which waits while a report rewrites it:
// what is shown is one whole GPA text, the one before the report or the one
// after it. A GPA deleted while the lock was waited for is opened again. One
// whose lock another program held, or that kept being deleted, all the wait
// counts as one that cannot be opened. Without locks GPA is read as it is.
bool display_previous_gpa() {
  Wait wait;
  for (;;) {
    DataFileStream file(kGpaFile, data_file_mode::read_existing, &wait);
    FileSystem::Lock lock = file.lock_shared();
    while (lock == FileSystem::Lock::busy && wait.pause()) lock = file.lock_shared();
    if (lock == FileSystem::Lock::deleted && wait.pause()) continue;
    if (file.failed() || lock == FileSystem::Lock::busy || lock == FileSystem::Lock::deleted) {
      return fail_with("\nUnable to open GPA data file\n");
    }
    console_output().write("\n");
    list_file(file);
    console_output().write("\n");
    return true;
  }
}

}  // namespace gpa
