// Options B, C and D: the data files copied to the console as they are.
#pragma once

#include "records/data_file.h"

namespace gpa {

// Option B: "Grade Points" and the characters of GPTS (created empty when missing).
void display_grade_points();
// Option C: "Hours" and the characters of HOURS (created empty when missing).
void display_hours();
// Option D: the saved GPA; ends the program with a message when there is no GPA file.
void display_previous_gpa();

// Copies the characters of `file` to the console until a read fails, then
// closes it. A stream whose open failed gives an empty listing.
void list_file(DataFileStream& file);

}  // namespace gpa
