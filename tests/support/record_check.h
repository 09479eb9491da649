// Checks that hold after any run, whatever was typed: the screen ends the way
// a run can end, and the data files pair up.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gpa::testing {

// Whether `screen` ends the way a run can: at a prompt for an option (a
// quiet end, or G) or with one of the messages.
bool ends_as_a_run_can(std::string_view screen);

// What is wrong with the contents of HOURS, GPTS and GPA (nothing: no such
// file) after a run that showed `screen`; empty when they are sound: as many
// HOURS records as GPTS records, hours from 0 to 4, each grade point value
// the hours times 0 to 4, and GPA empty or the last GPA text shown.
std::string broken_records(const std::optional<std::string>& hours,
                           const std::optional<std::string>& points,
                           const std::optional<std::string>& gpa, std::string_view screen);

}  // namespace gpa::testing
