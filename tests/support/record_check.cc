/*
 * Judges a finished run by its screen text and the contents of its data files. ends_as_a_run_can
 * compares the screen's tail with a fixed list; broken_records parses both record files, checks
 * them pair by pair, then holds the GPA text against the screen, and returns the first thing
 * wrong.
 */
#include "support/record_check.h"

#include <cstddef>
#include <vector>

namespace gpa::testing {
namespace {

constexpr std::string_view kEndings[] = {
    "\nInput option ",
    "\nInvalid option\n",
    "\nInvalid grade\n",
    "\nInvalid number of hours\n",
    "\nInvalid value",
    "\nInvalid total hours",
    "\nUnable to open GPA data file\n",
    "\nUnable to create hours data file\n",
    "\nUnable to create grade points data file\n",
};

// The values of a file of records, or nothing when a record is broken (not
// digits without a leading zero, followed by one space).
std::optional<std::vector<unsigned>> records(const std::optional<std::string>& content) {
  std::vector<unsigned> values;
  // A missing file counts as one without records, so it pairs with an empty one.
  if (!content) return values;
  std::size_t i = 0;
  while (i < content->size()) {
    const std::size_t space = content->find(' ', i);
    // Two digits are enough for the largest sound value, 4 hours times 4 = 16, and keep stoul far
    // from overflow.
    if (space == std::string::npos || space == i || space - i > 2) return std::nullopt;
    const std::string digits = content->substr(i, space - i);
    if (digits.find_first_not_of("0123456789") != std::string::npos ||
        (digits.size() > 1 && digits[0] == '0')) {
      return std::nullopt;
    }
    values.push_back(static_cast<unsigned>(std::stoul(digits)));
    i = space + 1;
  }
  return values;
}

// Digits without a leading zero, then possibly a point and 1 to 4 digits.
bool gpa_text(const std::string& text) {
  const std::size_t point = text.find('.');
  // Without a point `point` is npos, and this takes the whole text.
  const std::string whole = text.substr(0, point);
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string::npos) return false;
  if (whole.size() > 1 && whole[0] == '0') return false;
  if (point == std::string::npos) return true;
  const std::string fraction = text.substr(point + 1);
  return !fraction.empty() && fraction.size() <= 4 &&
         fraction.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

bool ends_as_a_run_can(std::string_view screen) {
  for (std::string_view end : kEndings) {
    // The size is compared first, as the subtraction would wrap round on a screen shorter than the
    // ending.
    if (screen.size() >= end.size() && screen.substr(screen.size() - end.size()) == end)
      return true;
  }
  return false;
}

std::string broken_records(const std::optional<std::string>& hours_file,
                           const std::optional<std::string>& points_file,
                           const std::optional<std::string>& gpa, std::string_view screen) {
  const auto hours = records(hours_file);
  const auto points = records(points_file);
  if (!hours) return "HOURS holds a broken record";
  if (!points) return "GPTS holds a broken record";
  // Must come before the loop, which uses one index for both lists.
  if (hours->size() != points->size()) return "HOURS and GPTS hold different numbers of records";
  for (std::size_t i = 0; i < hours->size(); ++i) {
    const unsigned h = (*hours)[i], p = (*points)[i];
    if (h > 4) return "an hours record above 4";
    // Zero hours are split off so that nothing is divided by 0. With 3 hours, 9 points pass as
    // grade 3, 10 are no multiple, and 15 would be grade 5.
    if (h == 0 ? p != 0 : (p % h != 0 || p / h > 4)) {
      return "a grade point value that is not the hours times 0 to 4";
    }
  }
  if (gpa && !gpa->empty()) {
    if (!gpa_text(*gpa)) return "GPA holds no GPA text: " + *gpa;
    // Searched from the back, since the file is compared with the last GPA shown, not an earlier
    // one.
    const std::size_t shown = screen.rfind("\nGPA is ");
    if (shown == std::string_view::npos) return "GPA holds a text that was never shown";
    // 8 is the length of "\nGPA is ". The text runs to the next line feed, or to the screen's end
    // if there is none.
    const std::size_t from = shown + 8;
    if (screen.substr(from, screen.find('\n', from) - from) != *gpa) {
      return "GPA differs from the last GPA shown";
    }
  }
  return "";
}

}  // namespace gpa::testing
