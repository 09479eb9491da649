#include "records/hours_lock.h"

#include "records/wait.h"

namespace gpa {

HoursLock lock_hours(LockedFiles& locked, LockedFiles::Files which) {
  Wait wait;
  for (;;) {
    // Option F holds HOURS in the mode that lets it delete the file it holds.
    locked.hours.emplace(
        kHoursFile,
        which == LockedFiles::hours_and_points ? data_file_mode::append : data_file_mode::to_delete,
        &wait);
    // An open that other opens kept out all the wait is no HOURS that
    // cannot be had: nothing is done without the lock then.
    if (locked.hours->failed())
      return locked.hours->kept_out() ? HoursLock::busy : HoursLock::no_hours;
    if (which == LockedFiles::hours_and_points) {
      locked.points.emplace(kGradePointsFile, data_file_mode::append, &wait);
      if (locked.points->failed()) return HoursLock::no_points;
    }
    switch (locked.hours->lock()) {
      case FileSystem::Lock::held:
      case FileSystem::Lock::unsupported:  // written all the same
        return HoursLock::held;
      case FileSystem::Lock::busy:
      case FileSystem::Lock::deleted:
        break;
    }
    // Another program holds the lock, or the HOURS locked has lost its name:
    // the files are closed while this program waits, so that it holds
    // nothing of them meanwhile (where an open file keeps its deletion out,
    // another program's option F can have HOURS then), and opened again by
    // their names. Closed in the order they were declared in, the lock last.
    locked.points.reset();
    locked.hours.reset();
    if (!wait.pause()) return HoursLock::busy;
  }
}

}  // namespace gpa
