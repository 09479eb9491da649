// Nothing the program does changes a file's mode or owner, or a directory of
// a data file's name, other than by writing a data file: a session of every
// option that writes or deletes, over data files that are links to files
// elsewhere, leaves those files' modes and owners as they were; directories
// named HOURS, GPTS and GPA stay as they were, whatever option meets them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

// What a file's status says of it that only a change of its mode, owner or
// place would change.
struct Status {
  bool found = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  ino_t number = 0;
  bool operator==(const Status&) const = default;
};

Status status_of(const std::string& path) {
  struct stat entry;
  if (::lstat(path.c_str(), &entry) != 0) return {};
  return {true, entry.st_mode, entry.st_uid, entry.st_gid, entry.st_ino};
}

// An addition, a report, listings and option F, then another addition and
// report that make the files anew.
constexpr const char* kSession = "a\n85\n3\ne\n9\n3\nc\nb\nc\nd\nf\na\n92\n4\ne\n16\n4\na\ng\n";

TEST(FileModes, NoOptionChangesTheModeOrOwnerOfAFileOutsideThatADataFileNames) {
  if (!kPosixProgram) GTEST_SKIP() << kPosixOnly;
  TempDir dir, elsewhere;
  // Odd modes, each a mode that a change would not leave as it is.
  const struct {
    const char* name;
    const char* target;
    bool symbolic;
    mode_t mode;
  } kFiles[] = {
      {"HOURS", "hours.txt", true, 0664},
      {"GPTS", "points.txt", false, 0646},
      {"GPA", "gpa.txt", true, 0606},
  };
  for (const auto& f : kFiles) {
    const std::string target = elsewhere.file(f.target);
    write_file(target, "");
    ASSERT_EQ(0, ::chmod(target.c_str(), f.mode));
    const std::string name = dir.file(f.name);
    ASSERT_EQ(0, f.symbolic ? ::symlink(target.c_str(), name.c_str())
                            : ::link(target.c_str(), name.c_str()));
  }
  Status before[3];
  for (int i = 0; i < 3; ++i) before[i] = status_of(elsewhere.file(kFiles[i].target));

  const RunResult run = run_gpa(dir.path(), kSession);
  ASSERT_TRUE(run.exited && run.status == 0) << run.output;

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kFiles[i].name);
    EXPECT_TRUE(before[i] == status_of(elsewhere.file(kFiles[i].target)))
        << std::oct << "mode was " << before[i].mode << ", is "
        << status_of(elsewhere.file(kFiles[i].target)).mode;
  }
  // What the files outside hold: the first addition and report went there,
  // through the names; F deleted the names, and the rest is in new files.
  EXPECT_EQ("3 ", read_file(elsewhere.file("hours.txt")));
  EXPECT_EQ("9 ", read_file(elsewhere.file("points.txt")));
  EXPECT_EQ("3.00", read_file(elsewhere.file("gpa.txt")));
  EXPECT_EQ("4 ", read_file(dir.file("HOURS")));
  EXPECT_EQ("16 ", read_file(dir.file("GPTS")));
  EXPECT_EQ("4", read_file(dir.file("GPA")));
}

TEST(FileModes, ADirectoryOfADataFilesNameStaysAsItWas) {
  TempDir dir;
  const char* const kNames[] = {"HOURS", "GPTS", "GPA"};
  for (const char* name : kNames) {
    ASSERT_EQ(0, ::mkdir(dir.file(name).c_str(), 0751));
    write_file(dir.file(name) + "/inside", "kept");
  }
  struct stat before[3];
  for (int i = 0; i < 3; ++i) ASSERT_EQ(0, ::lstat(dir.file(kNames[i]).c_str(), &before[i]));

  // Each session meets the directories in its own way; some end at once.
  for (const char* typed : {"a\n85\n3\n", "b\nc\ne\n9\n3\nc\nf\ng\n", "d\n"}) {
    SCOPED_TRACE(typed);
    const RunResult run = run_gpa(dir.path(), typed);
    EXPECT_TRUE(run.exited && run.status == 0);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(kNames[i]);
      struct stat after;
      ASSERT_EQ(0, ::lstat(dir.file(kNames[i]).c_str(), &after));
      EXPECT_TRUE(S_ISDIR(after.st_mode));
      EXPECT_EQ(before[i].st_mode, after.st_mode);
      EXPECT_EQ(before[i].st_uid, after.st_uid);
      EXPECT_EQ(before[i].st_ino, after.st_ino);
      EXPECT_EQ(before[i].st_nlink, after.st_nlink) << "something was made inside";
      EXPECT_EQ(before[i].st_mtim.tv_sec, after.st_mtim.tv_sec);
      EXPECT_EQ(before[i].st_mtim.tv_nsec, after.st_mtim.tv_nsec);
      EXPECT_EQ("kept", read_file(dir.file(kNames[i]) + "/inside"));
    }
  }
}

}  // namespace
}  // namespace gpa::testing
