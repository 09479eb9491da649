/*
 * Compares a sole argument with three exact spellings and writes a fixed text on a match; the
 * result tells the caller whether to skip the menu.
 */
#include "menu/command_line.h"

#include <string_view>

#include "gpa_version.h"

namespace gpa {
namespace {

constexpr std::string_view kUsage =
    "Usage: gpa [-h | --help | --version]\n"
    "\n"
    "gpa keeps a student's course results and works out a grade point average.\n"
    "It shows a menu on standard output and reads the answers typed on standard\n"
    "input. It keeps the records in the files HOURS, GPTS and GPA in the current\n"
    "directory.\n"
    "\n"
    "  -h, --help  show this text and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Any other argument is ignored. The manual tells the rest: man gpa, or the\n"
    "text file gpa.txt beside the program.\n";

// Adjacent literals join at compile time, so GPA_VERSION must expand to a string literal.
constexpr std::string_view kVersion = "gpa " GPA_VERSION "\n";

}  // namespace

bool answer_command_line(int argc, const char* const* argv, TextOutput& output) {
  if (argc != 2) return false;
  // Read only after the count check: with argc 1, argv[1] is null, which a string_view cannot
  // take.
  const std::string_view argument = argv[1];
  if (argument == "-h" || argument == "--help") {
    output.write(kUsage);
  } else if (argument == "--version") {
    output.write(kVersion);
  } else {
    return false;
  }
  return true;
}

}  // namespace gpa
