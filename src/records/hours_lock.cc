#include "records/hours_lock.h"

namespace gpa {

HoursLock lock_hours(LockedFiles& locked, LockedFiles::Files which) {
  for (int tries = 1;; ++tries) {
    // Option F holds HOURS in the mode that lets it delete the file it holds.
    locked.hours.emplace(kHoursFile, which == LockedFiles::hours_and_points
                                         ? data_file_mode::append
                                         : data_file_mode::to_delete);
    if (locked.hours->failed()) return HoursLock::no_hours;
    if (which == LockedFiles::hours_and_points) {
      locked.points.emplace(kGradePointsFile, data_file_mode::append);
      if (locked.points->failed()) return HoursLock::no_points;
    }
    switch (locked.hours->lock()) {
      case FileSystem::Lock::held:
      case FileSystem::Lock::unsupported:  // written all the same
        return HoursLock::held;
      case FileSystem::Lock::busy:
        return HoursLock::busy;
      case FileSystem::Lock::deleted:
        break;
    }
    if (tries == kMostLockTries) return HoursLock::busy;
    // Closed in the order they were declared in, the lock last.
    locked.points.reset();
    locked.hours.reset();
  }
}

}  // namespace gpa
