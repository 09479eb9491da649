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

#include <unistd.h>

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

#include "support/in_process.h"
#include "support/record_check.h"
#include "support/screens.h"
#include "support/string_io.h"

namespace {

using gpa::testing::StringByteSink;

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

// The content of an ordinary file, or nothing when there is none.
std::optional<std::string> file_content(const char* name) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) return std::nullopt;
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check_records(const std::string& screen, unsigned directories) {
  const std::optional<std::string> hours = file_content("HOURS");
  const std::optional<std::string> points = file_content("GPTS");
  // A directory in the place of a file takes no records, and the other file
  // gets none either: an addition is complete or not made.
  if ((directories & 1u) != 0 && !points.value_or("").empty())
    fail("GPTS has records while HOURS is a directory");
  if ((directories & 2u) != 0 && !hours.value_or("").empty())
    fail("HOURS has records while GPTS is a directory");
  const std::string broken =
      gpa::testing::broken_records(hours, points, file_content("GPA"), screen);
  if (!broken.empty()) fail(broken);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/gpa-dialogue-fuzz.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0)
    fail("no scratch directory");
  scratch_dir = pattern;
  std::atexit(remove_scratch_dir);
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
  const std::string typed =
      size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "";

  StringByteSink sink;
  gpa::testing::InProcessProgram(typed, sink, nullptr, chunk).run();

  const std::string& screen = sink.text();
  const std::string first_screen = gpa::testing::opening();
  if (screen.substr(0, first_screen.size()) != first_screen)
    fail("the screen does not begin with the opening");
  if (!gpa::testing::ends_as_a_run_can(screen)) fail("the screen ends in a way no run can end");
  for (std::size_t i = 0; i < 3; ++i) {
    if ((directories >> i & 1u) != 0 && !std::filesystem::is_directory(kNames[i])) {
      fail(std::string("the directory ") + kNames[i] + " was replaced");
    }
  }
  check_records(screen, directories);
  return 0;
}
