// Whether an addition's two records fit on the disk before either is
// written, where the file system can tell (FileSystem::growths_with_room).
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/data_file.h"

namespace gpa {

// How many of the two records, HOURS's `hours` first and then GPTS's
// `grade_point_value`, the disk has room for together: 2 when both fit
// (and wherever the file system cannot tell), 1 when only HOURS's does, 0
// when HOURS's does not.
std::size_t records_with_room(const DataFileStream& hours_file, std::uint16_t hours,
                              const DataFileStream& points_file, std::uint16_t grade_point_value);

}  // namespace gpa
