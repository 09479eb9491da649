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
    if (locked.hours->failed()) return HoursLock::no_hours;
    if (which == LockedFiles::hours_and_points) {
      locked.points.emplace(kGradePointsFile, data_file_mode::append, &wait);
      if (locked.points->failed()) return HoursLock::no_points;
    }
    FileSystem::Lock lock = locked.hours->lock();
    while (lock == FileSystem::Lock::busy && wait.pause()) lock = locked.hours->lock();
    switch (lock) {
      case FileSystem::Lock::held:
      case FileSystem::Lock::unsupported:  // written all the same
        return HoursLock::held;
      case FileSystem::Lock::busy:
        return HoursLock::busy;
      case FileSystem::Lock::deleted:
        break;
    }
    // Closed in the order they were declared in, the lock last.
    locked.points.reset();
    locked.hours.reset();
    if (!wait.pause()) return HoursLock::busy;
  }
}

}  // namespace gpa
