// Options B, C and D: the data files copied to the console as they are.
#pragma once

#include "records/data_file.h"

namespace gpa {

// Option B: "Grade Points" and the characters of GPTS (created empty when
// missing). The program goes on: returns true.
bool display_grade_points();
// Option C: "Hours" and the characters of HOURS (created empty when
// missing). The program goes on: returns true.
bool display_hours();
// Option D: the saved GPA, and true; when there is no GPA file, its message
// and false: the program ends.
bool display_previous_gpa();

// Copies the characters of `file` to the console until a read fails. A
// stream whose open failed gives an empty listing. The caller's stream
// closes when it goes out of scope.
void list_file(DataFileStream& file);

}  // namespace gpa
