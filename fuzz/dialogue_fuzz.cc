// Fuzzes the whole dialogue: the menu loop runs with the input's bytes as
// what is typed, in a scratch directory, until the program ends; the end is
// caught so that the next input can run. Afterwards the screen must have
// begun with the opening and ended the way a run can end, and the data files
// must still pair up: as many HOURS records as GPTS records, hours from 0 to
// 4, each grade point value the hours times 0 to 4, and GPA empty or one GPA
// text, the last one shown.
//
// Input: byte 0 says which of HOURS, GPTS and GPA start as a directory of that
// name (bits 0 to 2) and how many bytes each read of standard input delivers
// (bits 3 to 7; 0: all at once); the rest is what is typed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "console/console.h"
#include "menu/exit_program.h"
#include "menu/run_menu.h"
#include "support/string_io.h"

namespace {

using gpa::testing::StringByteSink;
using gpa::testing::StringByteSource;

struct ProgramEnded {};

void end_by_throwing() { throw ProgramEnded{}; }

std::string scratch_dir;

void remove_scratch_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_dir, ignored);
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "dialogue: %s\n", what.c_str());
  std::abort();
}

constexpr const char* kNames[] = {"HOURS", "GPTS", "GPA"};

constexpr std::string_view kOpening =
    "\nGrade Point Average Calculator\n"
    "\n(A) Add grade points and hours\n"
    "(B) Display grade points\n"
    "(C) Display hours\n"
    "(D) Display previously calculated GPA\n"
    "(E) Calculate GPA\n"
    "(F) Delete all user files\n"
    "(G) Exit program\n"
    "\nInput option ";

// The last text of every way a run can end: a quiet end or G at the menu,
// and each message.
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

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The content of an ordinary file, or nothing when there is none.
std::optional<std::string> file_content(const char* name) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) return std::nullopt;
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The values of a file of records (each decimal digits, no leading zero, and
// one space); fails on anything else.
std::vector<unsigned> records(const char* name) {
  std::vector<unsigned> values;
  const std::optional<std::string> content = file_content(name);
  if (!content) return values;
  std::size_t i = 0;
  while (i < content->size()) {
    const std::size_t space = content->find(' ', i);
    if (space == std::string::npos || space == i || space - i > 2) fail(std::string(name) + " holds a broken record");
    const std::string digits = content->substr(i, space - i);
    if (digits.find_first_not_of("0123456789") != std::string::npos || (digits.size() > 1 && digits[0] == '0')) {
      fail(std::string(name) + " holds a broken record");
    }
    values.push_back(static_cast<unsigned>(std::stoul(digits)));
    i = space + 1;
  }
  return values;
}

bool gpa_text(const std::string& text) {
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  if (whole.empty() || whole.find_first_not_of("0123456789") != std::string::npos) return false;
  if (whole.size() > 1 && whole[0] == '0') return false;
  if (point == std::string::npos) return true;
  const std::string fraction = text.substr(point + 1);
  return !fraction.empty() && fraction.size() <= 4 && fraction.find_first_not_of("0123456789") == std::string::npos;
}

void check_records(const std::string& screen, unsigned directories) {
  const std::vector<unsigned> hours = records("HOURS");
  const std::vector<unsigned> points = records("GPTS");
  // A directory in the place of a file takes no records, and the other file
  // gets none either: an addition is complete or not made.
  if ((directories & 1u) != 0 && !points.empty()) fail("GPTS has records while HOURS is a directory");
  if ((directories & 2u) != 0 && !hours.empty()) fail("HOURS has records while GPTS is a directory");
  if (hours.size() != points.size()) fail("HOURS and GPTS hold different numbers of records");
  for (std::size_t i = 0; i < hours.size(); ++i) {
    if (hours[i] > 4) fail("an hours record above 4");
    if (hours[i] == 0 ? points[i] != 0 : (points[i] % hours[i] != 0 || points[i] / hours[i] > 4)) {
      fail("a grade point value that is not the hours times 0 to 4");
    }
  }
  const std::optional<std::string> gpa = file_content("GPA");
  if (gpa && !gpa->empty()) {
    if (!gpa_text(*gpa)) fail("GPA holds no GPA text: " + *gpa);
    const std::size_t shown = screen.rfind("\nGPA is ");
    if (shown == std::string::npos) fail("GPA holds a text that was never shown");
    const std::size_t from = shown + 8;
    if (screen.substr(from, screen.find('\n', from) - from) != *gpa) fail("GPA differs from the last GPA shown");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/gpa-dialogue-fuzz.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) fail("no scratch directory");
  scratch_dir = pattern;
  std::atexit(remove_scratch_dir);
  gpa::set_process_end(end_by_throwing);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const unsigned header = size > 0 ? data[0] : 0;
  const unsigned directories = header & 7u;
  const std::size_t chunk = (header >> 3) != 0 ? (header >> 3) : std::string::npos;
  for (std::size_t i = 0; i < 3; ++i) {
    std::error_code ignored;
    std::filesystem::remove_all(kNames[i], ignored);
    if ((directories >> i & 1u) != 0) std::filesystem::create_directory(kNames[i], ignored);
  }
  const std::string typed = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "";

  StringByteSource source(typed, chunk);
  StringByteSink sink;
  gpa::ConsoleOutput output(sink);
  gpa::KeyboardInput keyboard(source, output);
  gpa::bind_console(keyboard, output);
  try {
    gpa::run_menu();
  } catch (const ProgramEnded&) {
  }

  const std::string& screen = sink.text();
  if (screen.substr(0, kOpening.size()) != kOpening) fail("the screen does not begin with the opening");
  bool ended = false;
  for (std::string_view end : kEndings) ended = ended || ends_with(screen, end);
  if (!ended) fail("the screen ends in a way no run can end");
  for (std::size_t i = 0; i < 3; ++i) {
    if ((directories >> i & 1u) != 0 && !std::filesystem::is_directory(kNames[i])) {
      fail(std::string("the directory ") + kNames[i] + " was replaced");
    }
  }
  check_records(screen, directories);
  return 0;
}
