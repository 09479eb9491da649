// The world the program reaches outside itself: put in place as a whole for
// as long as a guard lives, and the previous one back after it, also around
// a whole dialogue run in this process.
#include "console/world.h"

#include <gtest/gtest.h>

#include "support/in_process.h"
#include "support/memory_file_system.h"
#include "support/string_io.h"

namespace gpa {
namespace {

using testing::FakeClock;
using testing::InProcessProgram;
using testing::StringByteSink;
using testing::StringByteSource;

void expect_the_first_world() {
  EXPECT_EQ(nullptr, world().keyboard);
  EXPECT_EQ(nullptr, world().console);
  EXPECT_EQ(&native_file_system(), world().files);
  EXPECT_EQ(&native_clock(), world().clock);
  EXPECT_EQ(kWaitNs, world().wait_ns);
}

TEST(World, AGuardPutsItsWorldInPlaceAndThePreviousOneBack) {
  expect_the_first_world();
  StringByteSource typed("");
  StringByteSink screen;
  ConsoleOutput output(screen);
  KeyboardInput keyboard(typed, output);
  MemoryFileSystem outer_files, inner_files;
  FakeClock outer_clock, inner_clock;
  {
    const UseWorld outer({&keyboard, &output, &outer_files, &outer_clock, 5});
    EXPECT_EQ(&keyboard, &gpa::keyboard());
    EXPECT_EQ(&output, &console_output());
    EXPECT_EQ(&outer_files, &file_system());
    EXPECT_EQ(&outer_clock, &clock());
    EXPECT_EQ(5, world().wait_ns);
    {
      const UseWorld inner({&keyboard, &output, &inner_files, &inner_clock, 7});
      EXPECT_EQ(&inner_files, &file_system());
      EXPECT_EQ(&inner_clock, &clock());
      EXPECT_EQ(7, world().wait_ns);
    }
    EXPECT_EQ(&outer_files, &file_system());
    EXPECT_EQ(&outer_clock, &clock());
    EXPECT_EQ(5, world().wait_ns);
  }
  expect_the_first_world();
}

TEST(World, ADialogueInProcessLeavesNothingOfItsOwnInPlace) {
  MemoryFileSystem files;
  StringByteSink screen;
  {
    InProcessProgram program("a\n85\n3\ng\n", screen, &files);
    EXPECT_EQ(&files, &file_system());
    program.run();
  }
  EXPECT_EQ("3 ", files.file("HOURS"));
  expect_the_first_world();
}

}  // namespace
}  // namespace gpa
