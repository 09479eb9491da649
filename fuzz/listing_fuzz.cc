// Fuzzes the reading of a data file: the input's bytes are a data file's
// content, listed by list_file (a buffered run at a time) and read again with
// read_character one by one. Both must deliver exactly the characters of the
// text convention worked out here: a carriage return directly followed by a
// line feed is the line feed alone, any other byte is itself, and the first
// Ctrl-Z ends the contents.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/input_stream.h"
#include "console/world.h"
#include "records/data_file.h"
#include "records/listings.h"
#include "support/fake_clock.h"
#include "support/memory_file_system.h"
#include "support/string_io.h"
#include "text_oracle.h"

namespace {

using gpa::testing::StringByteSink;
using gpa::testing::StringByteSource;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "listing: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  gpa::MemoryFileSystem files;
  files.put_file(gpa::kHoursFile, content);
  const std::string want = delivered(content);

  StringByteSource no_typing("");
  StringByteSink sink;
  gpa::ConsoleOutput output(sink);
  gpa::KeyboardInput keyboard(no_typing, output);
  gpa::testing::FakeClock clock;
  const gpa::UseWorld world({&keyboard, &output, &files, &clock});
  gpa::DataFileStream listed =
      gpa::open_data_file(gpa::kHoursFile, gpa::data_file_mode::read_or_create);
  if (listed.failed()) fail("the file did not open");
  gpa::list_file(listed);
  output.flush();
  if (sink.text() != want) fail("list_file delivered other characters than the text holds");

  gpa::DataFileStream read =
      gpa::open_data_file(gpa::kHoursFile, gpa::data_file_mode::read_existing);
  std::string one_by_one;
  char c = 0;
  while (gpa::read_character(read, c)) one_by_one += c;
  if (one_by_one != want) fail("read_character delivered other characters than the text holds");
  if (!read.at_end() || !read.failed()) fail("the end of the contents left the flags wrong");
  if (gpa::read_character(read, c)) fail("a read after the end delivered a character");
  return 0;
}
