// Fuzzes the whole dialogue: the menu loop runs with the input's bytes as
// what is typed, on a fresh in-memory file system, until the program ends;
// the end is caught so that the next input can run. Afterwards the screen
// must have begun with the opening and ended the way a run can end, and the
// data files must still pair up: as many HOURS records as GPTS records, hours from 0 to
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
#include <optional>
#include <string>
#include <string_view>

#include "support/in_process.h"
#include "support/memory_file_system.h"
#include "support/record_check.h"
#include "support/screens.h"
#include "support/string_io.h"

namespace {

using gpa::testing::StringByteSink;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "dialogue: %s\n", what.c_str());
  std::abort();
}

constexpr const char* kNames[] = {"HOURS", "GPTS", "GPA"};

void check_records(const gpa::MemoryFileSystem& files, const std::string& screen,
                   unsigned directories) {
  const std::optional<std::string> hours = files.file("HOURS");
  const std::optional<std::string> points = files.file("GPTS");
  // A directory in the place of a file takes no records, and the other file
  // gets none either: an addition is complete or not made.
  if ((directories & 1u) != 0 && !points.value_or("").empty())
    fail("GPTS has records while HOURS is a directory");
  if ((directories & 2u) != 0 && !hours.value_or("").empty())
    fail("HOURS has records while GPTS is a directory");
  const std::string broken = gpa::testing::broken_records(hours, points, files.file("GPA"), screen);
  if (!broken.empty()) fail(broken);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const unsigned header = size > 0 ? data[0] : 0;
  const unsigned directories = header & 7u;
  const std::size_t chunk = (header >> 3) != 0 ? (header >> 3) : std::string::npos;
  gpa::MemoryFileSystem files;
  for (std::size_t i = 0; i < 3; ++i) {
    if ((directories >> i & 1u) != 0) files.put_directory(kNames[i]);
  }
  const std::string typed =
      size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : "";

  StringByteSink sink;
  gpa::testing::InProcessProgram(typed, sink, &files, chunk).run();

  const std::string& screen = sink.text();
  const std::string first_screen = gpa::testing::opening();
  if (screen.substr(0, first_screen.size()) != first_screen)
    fail("the screen does not begin with the opening");
  if (!gpa::testing::ends_as_a_run_can(screen)) fail("the screen ends in a way no run can end");
  for (std::size_t i = 0; i < 3; ++i) {
    if ((directories >> i & 1u) != 0 && !files.is_directory(kNames[i])) {
      fail(std::string("the directory ") + kNames[i] + " was replaced");
    }
  }
  check_records(files, screen, directories);
  return 0;
}
