// Option A: one course's grade and hours, appended as one record each to
// HOURS (the hours) and GPTS (hours times grade points).
#pragma once

#include <cstdint>

#include "records/data_file.h"

namespace gpa {

// Asks for the grade and the hours and appends the course's records, one to
// HOURS and one to GPTS, or none at all. Ends the program with a message on
// an answer that is out of range or cannot be read, and when a data file
// cannot be opened or does not take its whole record, or when another
// program holds the lock of HOURS for longer than the wait; otherwise returns
// to the menu.
void add_grade_points_and_hours();

// The grade points (0 to 4) of a grade from 0 to 100.
std::uint16_t grade_to_points(std::uint16_t grade);

// Writes `value` and one space to `file`, open for appending, and sends them
// to the file at once: true when the file took the whole record.
bool append_record(DataFileStream& file, std::uint16_t value);

}  // namespace gpa
