// The lock of HOURS that every addition (option A) and every deletion of the
// files (option F) take, so that the changes of every program in the folder
// come one after another: their records pair, a take-back meets only its own
// bytes, and no deletion falls between an addition's opens and its writes.
#pragma once

#include <optional>

#include "records/data_file.h"

namespace gpa {

// The files of one change made under the lock of HOURS: HOURS, open for
// appending, and for an addition GPTS as well. Declared in this order, they
// close GPTS first and HOURS last, whose close releases the lock.
struct LockedFiles {
  enum Files { hours_only, hours_and_points };
  std::optional<DataFileStream> hours;
  std::optional<DataFileStream> points;
};

// What came of taking the lock of HOURS.
enum class HoursLock {
  held,       // held on the HOURS the name gives now, or the file system has no locks
  no_hours,   // HOURS does not open for appending: nothing is locked
  no_points,  // GPTS does not open for appending: HOURS is open, not locked
  busy,       // no HOURS that stays was held within the wait
};

// Opens HOURS and, for hours_and_points, GPTS into `locked`, both before
// either is written (in append mode; HOURS alone, for option F, in to_delete
// mode), then takes the lock of HOURS. When another program holds the lock,
// or the HOURS it locked has lost its name (deleted after the open by
// another program's option F, so that whatever is written to it would be
// lost), the files are closed, and after a pause by the wait rule
// (records/wait.h) opened again by name and HOURS locked again. All of it
// within one wait: busy once it has passed without a HOURS that stays, also
// when other opens kept HOURS's own open out all the wait.
HoursLock lock_hours(LockedFiles& locked, LockedFiles::Files which);

}  // namespace gpa
