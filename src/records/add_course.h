// Option A: one course's grade and hours, appended as one record each to
// HOURS (the hours) and GPTS (hours times grade points).
#pragma once

#include <cstddef>
#include <cstdint>

namespace gpa {

// Asks for the grade and the hours and appends the course's records. Ends the
// program with a message on an answer that is out of range or cannot be read,
// and when a data file cannot be opened; otherwise returns to the menu.
void add_grade_points_and_hours();

// The grade points (0 to 4) of a grade from 0 to 100.
std::uint16_t grade_to_points(std::uint16_t grade);

// What append_record did.
struct AppendResult {
  bool opened;         // whether the file could be opened for appending
  std::size_t stored;  // how many bytes of the record reached the file
};

// Appends `value` and one space to the data file `name`.
AppendResult append_record(const char* name, std::uint16_t value);

}  // namespace gpa
