// The data files on a POSIX system where only such a system can put them: a
// named pipe or a device of a data file's name, and a file size limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>

#include "records/data_file.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

using DataFilePosixTest = InTempDir;

// Something that is no ordinary file, here a named pipe with no writer, is
// refused as well, and the open does not wait for a writer.
TEST_F(DataFilePosixTest, ANamedPipeOfTheFilesNameFailsInEveryMode) {
  ASSERT_EQ(0, ::mkfifo(kGpaFile, 0666));
  for (const data_file_mode mode :
       {data_file_mode::append, data_file_mode::replace, data_file_mode::read_or_create,
        data_file_mode::read_existing}) {
    SCOPED_TRACE(static_cast<int>(mode));
    DataFileStream file = open_data_file(kGpaFile, mode);
    EXPECT_TRUE(file.failed());
  }
}

// The write modes take what is no ordinary file but takes writes: a data
// file that is a link to /dev/null, and a named pipe that someone reads.
// The text goes where it leads, and the name stays what it was.
TEST_F(DataFilePosixTest, TheWriteModesTakeADeviceAndANamedPipeThatHasAReader) {
  namespace fs = std::filesystem;
  for (const data_file_mode mode : {data_file_mode::append, data_file_mode::replace}) {
    SCOPED_TRACE(static_cast<int>(mode));
    {
      SCOPED_TRACE("a link to /dev/null");
      fs::create_symlink("/dev/null", kHoursFile);
      {
        DataFileStream file = open_data_file(kHoursFile, mode);
        EXPECT_FALSE(file.failed());
        file.write("3 ");
        EXPECT_TRUE(file.flush());
      }
      EXPECT_TRUE(fs::is_symlink(kHoursFile));
      EXPECT_EQ("/dev/null", fs::read_symlink(kHoursFile));
      fs::remove(kHoursFile);
    }
    {
      SCOPED_TRACE("a named pipe with a reader");
      ASSERT_EQ(0, ::mkfifo(kGradePointsFile, 0666));
      const int reader = ::open(kGradePointsFile, O_RDONLY | O_NONBLOCK);
      ASSERT_LE(0, reader);
      {
        DataFileStream file = open_data_file(kGradePointsFile, mode);
        EXPECT_FALSE(file.failed());
        file.write("9 ");
        EXPECT_TRUE(file.flush());
      }
      char got[8];
      EXPECT_EQ(2, ::read(reader, got, sizeof got));
      EXPECT_EQ("9 ", std::string(got, 2));
      ::close(reader);
      EXPECT_TRUE(fs::is_fifo(kGradePointsFile));
      fs::remove(kGradePointsFile);
    }
  }
}

// With a file size limit in force the system stores only part of the text:
// the file keeps that part, and the flush says it was not all.
TEST_F(DataFilePosixTest, AFileSizeLimitKeepsWhatReachedTheFile) {
  rlimit previous;
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &previous));
  if (previous.rlim_max != RLIM_INFINITY && previous.rlim_max < 700)
    GTEST_SKIP() << "file size limit too low";
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  std::string text;
  for (int i = 0; text.size() < 1000; ++i) text += std::to_string(i % 10);
  bool whole = true;
  {
    rlimit limited = previous;
    limited.rlim_cur = 700;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limited));
    {
      DataFileStream file = open_data_file(kGradePointsFile, data_file_mode::append);
      file.write(text);
      whole = file.flush();
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
  }
  std::signal(SIGXFSZ, previous_handler);
  EXPECT_FALSE(whole);
  EXPECT_EQ(text.substr(0, 700), read_file(kGradePointsFile));
}

}  // namespace
}  // namespace gpa::testing
