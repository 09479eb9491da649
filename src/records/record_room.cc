#include "records/record_room.h"

#include <array>
#include <string_view>

#include "console/number_writers.h"
#include "console/world.h"

namespace gpa {
namespace {

// Counts what is written to it.
class CountingOutput final : public TextOutput {
 public:
  void write(std::string_view text) override { count_ += text.size(); }
  std::size_t count() const { return count_; }

 private:
  std::size_t count_ = 0;
};

// The length of the record append_record writes for `value`: its digits and
// a space.
std::size_t record_length(std::uint16_t value) {
  CountingOutput counted;
  write_whole_number(counted, value);
  counted.write(" ");
  return counted.count();
}

}  // namespace

std::size_t records_with_room(const DataFileStream& hours_file, std::uint16_t hours,
                              const DataFileStream& points_file, std::uint16_t grade_point_value) {
  const std::array<FileSystem::Growth, 2> growths = {{
      {hours_file.handle(), record_length(hours)},
      {points_file.handle(), record_length(grade_point_value)},
  }};
  return file_system().growths_with_room(growths);
}

}  // namespace gpa
