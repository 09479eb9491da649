// Option A: one course's grade and hours, appended as one record each to
// HOURS (the hours) and GPTS (hours times grade points).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/text_output.h"
#include "records/data_file.h"

namespace gpa {

// Asks for the grade and the hours and appends the course's records, one to
// HOURS and one to GPTS, or none at all. Returns true, and the program goes
// on, after the records are written. Writes its message and returns false,
// and the program ends, on an answer that is out of range or cannot be read,
// when a data file cannot be opened or does not take its whole record, and
// when another program holds the lock of HOURS for longer than the wait.
bool add_grade_points_and_hours();

// The grade points (0 to 4) of a grade from 0 to 100.
std::uint16_t grade_to_points(std::uint16_t grade);

// One record of HOURS or GPTS as it stands in the file: the value's digits,
// as write_whole_number writes them, and one space. Made once a record, so
// that its length is known before it is written.
class Record final : public TextOutput {
 public:
  explicit Record(std::uint16_t value);
  std::string_view text() const { return {text_.data(), size_}; }

 private:
  void write(std::string_view text) override;

  std::array<char, 6> text_{};  // five digits at most and the space
  std::size_t size_ = 0;
};

// Writes `record` to `file`, open for appending, and sends it to the file at
// once: true when the file took the whole record.
bool append_record(DataFileStream& file, const Record& record);

// What the critical section of an addition left.
enum class Recorded {
  both,            // both records are written whole
  hours_refused,   // HOURS did not take its record whole; both taken back
  points_refused,  // GPTS did not take its record whole; both taken back
};

// The critical section of an addition: entered with the lock of HOURS held
// (records/hours_lock.h) and both files open for appending, left with both
// records written whole or with what the files took of them cut back out.
// Nothing else happens between the lock and the end of this call.
Recorded write_course_records(DataFileStream& hours_file, DataFileStream& points_file,
                              std::uint16_t hours, std::uint16_t grade_point_value);

}  // namespace gpa
