// Option E: a GPA from two typed totals, shown with 0 to 4 places and saved
// as the whole content of GPA.
#pragma once

namespace gpa {

// Asks for the total grade point value and the total hours and for the number
// of places; shows the GPA, saves it and returns true: the program goes on.
// Writes its message and returns false, and the program ends, on a total
// below zero, a quotient that is no number, an answer that cannot be read and
// a letter that picks no places.
bool calculate_gpa();

}  // namespace gpa
