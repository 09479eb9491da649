// The operating system's file system behind the seam, on a read-only file:
// the write modes refuse it and leave it as it is, the read modes read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_system.h"
#include "support/as_nobody.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

namespace fs = std::filesystem;

class ReadOnlyFileTest : public InTempDir {
 protected:
  void SetUp() override {
    write_file("GPA", "3.00");
    fs::permissions("GPA",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions("GPA", fs::perms::owner_write, fs::perm_options::add, ignored);
  }
  // Whether this user may write a read-only file all the same (root on a
  // POSIX system, and under wine).
  static bool writes_read_only_files() { return std::ofstream("GPA", std::ios::app).is_open(); }
};

// Opens GPA in each write mode: bit 0 set when append was refused, bit 1
// when replace was.
int refused_write_modes() {
  FileSystem& files = native_file_system();
  int refused = 0;
  int bit = 1;
  for (const data_file_mode mode : {data_file_mode::append, data_file_mode::replace}) {
    const FileHandle file = files.open("GPA", mode).file;
    if (file == kNoFile)
      refused |= bit;
    else
      files.close(file);
    bit <<= 1;
  }
  return refused;
}

// Root may write a read-only file on a POSIX system, so there the opens run
// in a child that has become the user nobody, in a directory that user may
// write: only the file's own mode stands in the way.
TEST_F(ReadOnlyFileTest, TheWriteModesRefuseItAndLeaveItAlone) {
  int refused = 0;
  if (!writes_read_only_files()) {
    refused = refused_write_modes();
  } else {
    std::error_code error;
    fs::permissions(".", fs::perms::all, error);
    const AsNobody run = run_as_nobody(refused_write_modes);
    if (!run.result)
      GTEST_SKIP() << "this user may write read-only files (root, or wine run by root): "
                   << run.why_not;
    ASSERT_FALSE(error) << "the directory could not be opened to every user: " << error.message();
    refused = *run.result;
  }
  EXPECT_TRUE(refused & 1) << "append";
  EXPECT_TRUE(refused & 2) << "replace";
  EXPECT_EQ("3.00", read_file("GPA"));
}

TEST_F(ReadOnlyFileTest, TheReadModesReadIt) {
  FileSystem& files = native_file_system();
  for (const data_file_mode mode :
       {data_file_mode::read_or_create, data_file_mode::read_existing}) {
    SCOPED_TRACE(static_cast<int>(mode));
    const FileHandle file = files.open("GPA", mode).file;
    ASSERT_NE(kNoFile, file);
    char buffer[16];
    EXPECT_EQ("3.00", std::string(buffer, files.read(file, buffer, sizeof buffer)));
    EXPECT_TRUE(files.close(file));
  }
}

TEST_F(ReadOnlyFileTest, ItsDeletionIsAsTheSystemHasIt) {
  FileSystem& files = native_file_system();
  EXPECT_EQ(kReadOnlyFilesStay ? FileSystem::Removal::refused : FileSystem::Removal::done,
            files.remove("GPA"));
  EXPECT_EQ(kReadOnlyFilesStay, fs::exists("GPA"));
}

}  // namespace
}  // namespace gpa::testing
