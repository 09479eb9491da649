// What every file system behind the data files must do, checked against the
// operating system's (in a fresh temporary directory) and against the
// in-memory one that the fault tests stand on, so the two cannot drift apart.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/memory_file_system.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

// Whether an open data file keeps its deletion out (Windows: every mode but
// to_delete and replace), and an open to_delete keeps the other modes out.
constexpr bool kOpenFilesKeepDeletionOut = GPA_TESTS_ON_WINDOWS != 0;

// A file system under test, with a way to set up and look at its names.
class Place {
 public:
  virtual ~Place() = default;
  virtual FileSystem& files() = 0;
  virtual void put_file(const std::string& name, const std::string& bytes) = 0;
  virtual void put_directory(const std::string& name) = 0;
  // A second name for `existing`; a symbolic link to `target`. False when
  // the system would not make it.
  virtual bool put_link(const std::string& name, const std::string& existing) = 0;
  virtual bool put_symbolic_link(const std::string& name, const std::string& target) = 0;
  virtual std::optional<std::string> file(const std::string& name) = 0;
  virtual bool is_directory(const std::string& name) = 0;
};

class NativePlace final : public Place {
 public:
  NativePlace() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
  }
  ~NativePlace() override { std::filesystem::current_path(previous_); }
  FileSystem& files() override { return native_file_system(); }
  void put_file(const std::string& name, const std::string& bytes) override {
    write_file(name, bytes);
  }
  void put_directory(const std::string& name) override { std::filesystem::create_directory(name); }
  bool put_link(const std::string& name, const std::string& existing) override {
    std::error_code error;
    std::filesystem::create_hard_link(existing, name, error);
    return !error;
  }
  bool put_symbolic_link(const std::string& name, const std::string& target) override {
    std::error_code error;
    std::filesystem::create_symlink(target, name, error);
    return !error;
  }
  std::optional<std::string> file(const std::string& name) override {
    if (!std::filesystem::is_regular_file(name)) return std::nullopt;
    return read_file(name);
  }
  bool is_directory(const std::string& name) override {
    return std::filesystem::is_directory(name);
  }

 private:
  TempDir dir_;
  std::filesystem::path previous_;
};

class MemoryPlace final : public Place {
 public:
  MemoryPlace() {
    if (kOpenFilesKeepDeletionOut) files_.as_on_windows();
  }
  FileSystem& files() override { return files_; }
  void put_file(const std::string& name, const std::string& bytes) override {
    files_.put_file(name, bytes);
  }
  void put_directory(const std::string& name) override { files_.put_directory(name); }
  bool put_link(const std::string& name, const std::string& existing) override {
    files_.put_link(name, existing);
    return true;
  }
  bool put_symbolic_link(const std::string& name, const std::string& target) override {
    files_.put_symbolic_link(name, target);
    return true;
  }
  std::optional<std::string> file(const std::string& name) override { return files_.file(name); }
  bool is_directory(const std::string& name) override { return files_.is_directory(name); }

 private:
  MemoryFileSystem files_;
};

using Mode = data_file_mode;
constexpr Mode kModes[] = {Mode::append, Mode::replace, Mode::read_or_create, Mode::read_existing};

class FileSystemContract : public ::testing::TestWithParam<bool> {
 protected:
  FileSystemContract() {
    if (GetParam()) {
      place_ = std::make_unique<NativePlace>();
    } else {
      place_ = std::make_unique<MemoryPlace>();
    }
  }
  Place& place() { return *place_; }
  FileSystem& files() { return place_->files(); }

  std::string read_all(FileHandle file) {
    std::string text;
    char buffer[7];  // several reads for most files
    for (std::size_t n; (n = files().read(file, buffer, sizeof buffer)) != 0;)
      text.append(buffer, n);
    return text;
  }

 private:
  std::unique_ptr<Place> place_;
};

TEST_P(FileSystemContract, EachModeOnAMissingFile) {
  static const struct {
    Mode mode;
    bool opens;
  } kCases[] = {{Mode::append, true},
                {Mode::replace, true},
                {Mode::read_or_create, true},
                {Mode::read_existing, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const FileHandle file = files().open("HOURS", c.mode).file;
    EXPECT_EQ(c.opens, file != kNoFile);
    if (file != kNoFile) {
      if (reads(c.mode)) {
        EXPECT_EQ("", read_all(file));
      }
      EXPECT_TRUE(files().close(file));
      EXPECT_EQ("", place().file("HOURS")) << "created empty";
    } else {
      EXPECT_EQ(std::nullopt, place().file("HOURS")) << "nothing created";
    }
    files().remove("HOURS");
  }
}

TEST_P(FileSystemContract, EachModeOnAnExistingFile) {
  static const struct {
    Mode mode;
    const char* written;
    const char* after;
  } kCases[] = {
      {Mode::append, "16 ", "3 4 16 "},
      // Written from the start, over what it keeps until it is cut.
      {Mode::replace, "2.5", "2.5 "},
      {Mode::read_or_create, nullptr, "3 4 "},
      {Mode::read_existing, nullptr, "3 4 "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    place().put_file("GPTS", "3 4 ");
    const FileHandle file = files().open("GPTS", c.mode).file;
    ASSERT_NE(kNoFile, file);
    if (c.written != nullptr) {
      EXPECT_EQ("3 4 ", place().file("GPTS")) << "cut at the open";
      EXPECT_EQ(std::string(c.written).size(), files().write(file, c.written).bytes);
      // Where the write ended: the end of the file, or of the text written
      // over its start.
      const std::string_view written = c.written;
      EXPECT_EQ(c.mode == Mode::append ? std::string(c.after).size() : written.size(),
                files().position(file));
    } else {
      EXPECT_EQ("3 4 ", read_all(file));
    }
    EXPECT_TRUE(files().close(file));
    EXPECT_EQ(c.after, place().file("GPTS"));
  }
}

TEST_P(FileSystemContract, AppendWritesAtTheEndThatIsThereAtEachWrite) {
  place().put_file("HOURS", "3 ");
  const FileHandle first = files().open("HOURS", Mode::append).file;
  const FileHandle second = files().open("HOURS", Mode::append).file;
  ASSERT_NE(kNoFile, first);
  ASSERT_NE(kNoFile, second);
  files().write(first, "4 ");
  files().write(second, "1 ");
  files().write(first, "0 ");
  EXPECT_EQ(8u, files().position(first));
  files().close(first);
  files().close(second);
  EXPECT_EQ("3 4 1 0 ", place().file("HOURS"));
}

TEST_P(FileSystemContract, ADirectoryOfTheNameIsRefusedInEveryModeAndStays) {
  place().put_directory("GPA");
  for (const Mode mode : kModes) {
    SCOPED_TRACE(static_cast<int>(mode));
    EXPECT_EQ(kNoFile, files().open("GPA", mode).file);
  }
  EXPECT_EQ(FileSystem::Removal::refused, files().remove("GPA"));
  EXPECT_TRUE(place().is_directory("GPA"));
}

TEST_P(FileSystemContract, CutTakesTheFileBackToALength) {
  place().put_file("HOURS", "3 4 ");
  const FileHandle file = files().open("HOURS", Mode::append).file;
  ASSERT_NE(kNoFile, file);
  files().write(file, "16 ");
  const std::optional<std::uint64_t> end = files().position(file);
  ASSERT_EQ(7u, end);
  EXPECT_TRUE(files().cut(file, *end - 3));
  EXPECT_EQ("3 4 ", place().file("HOURS"));
  files().write(file, "2 ");  // still at the end
  files().close(file);
  EXPECT_EQ("3 4 2 ", place().file("HOURS"));
}

TEST_P(FileSystemContract, RemoveDeletesByNameAndPassesOverWhatIsMissing) {
  place().put_file("GPTS", "9 ");
  place().put_file("GPTS.BAK", "kept");
  EXPECT_EQ(FileSystem::Removal::done, files().remove("GPTS"));
  EXPECT_EQ(std::nullopt, place().file("GPTS"));
  EXPECT_EQ("kept", place().file("GPTS.BAK"));
  EXPECT_EQ(FileSystem::Removal::refused, files().remove("GPTS"));
}

TEST_P(FileSystemContract, OpenTellsWhetherItMadeTheFile) {
  for (const Mode mode :
       {Mode::append, Mode::replace, Mode::read_or_create, Mode::read_existing, Mode::to_delete}) {
    SCOPED_TRACE(static_cast<int>(mode));
    for (const bool there : {false, true}) {
      if (there) place().put_file("GPA", "2.50");
      const FileSystem::Opened opened = files().open("GPA", mode, true);
      const FileHandle file = opened.file;
      const bool created = opened.created;
      if (!there && mode == Mode::read_existing) {
        EXPECT_EQ(kNoFile, file);
        continue;
      }
      ASSERT_NE(kNoFile, file);
      EXPECT_EQ(!there, created);
      files().close(file);
      files().remove("GPA");
    }
  }
}

// After the lock, whether the name still gives the locked file: a name of
// the file deleted, a symbolic link followed, deleted, or another file under
// the name now. Where an open file keeps its deletion out, the deletion is
// busy and the file keeps the name.
TEST_P(FileSystemContract, ALockTellsWhetherTheNameStillGivesTheLockedFile) {
  static const struct {
    const char* row;
    bool link;              // HOURS a symbolic link to ELSEWHERE
    bool second_name;       // BACKUP a second name of HOURS
    bool deleted;           // HOURS deleted after the open
    bool another;           // then a new file made under the name
    FileSystem::Lock lock;  // when the deletion was made
  } kCases[] = {
      {"still there", false, false, false, false, FileSystem::Lock::held},
      {"a second name kept, HOURS deleted", false, true, true, false, FileSystem::Lock::deleted},
      {"a symbolic link", true, false, false, false, FileSystem::Lock::held},
      {"the symbolic link deleted", true, false, true, false, FileSystem::Lock::deleted},
      {"the link deleted, a file under the name", true, false, true, true,
       FileSystem::Lock::deleted},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    place().put_file(c.link ? "ELSEWHERE" : "HOURS", "3 ");
    if (c.link && !place().put_symbolic_link("HOURS", "ELSEWHERE")) {
      std::printf("%s: skipped, this system made no symbolic link\n", c.row);
      files().remove("ELSEWHERE");
      continue;
    }
    if (c.second_name) {
      ASSERT_TRUE(place().put_link("BACKUP", "HOURS"));
    }
    const FileHandle file = files().open("HOURS", Mode::append).file;
    ASSERT_NE(kNoFile, file);
    bool removed = false;
    if (c.deleted) {
      const FileSystem::Removal removal = files().remove("HOURS");
      // A symbolic link is not the open file.
      EXPECT_EQ(kOpenFilesKeepDeletionOut && !c.link ? FileSystem::Removal::busy
                                                     : FileSystem::Removal::done,
                removal);
      removed = removal == FileSystem::Removal::done;
      if (removed && c.another) place().put_file("HOURS", "");
    }
    EXPECT_EQ(removed || !c.deleted ? c.lock : FileSystem::Lock::held, files().lock(file, "HOURS"));
    EXPECT_EQ(2u, files().write(file, "4 ").bytes) << "written all the same";
    files().close(file);
    if (c.second_name) {
      EXPECT_EQ("3 4 ", place().file("BACKUP")) << "the other name gives the file";
    }
    for (const char* name : {"HOURS", "BACKUP", "ELSEWHERE"}) files().remove(name);
  }
}

// A second name kept from a deleted HOURS and made HOURS again gives the
// file that is locked through it.
TEST_P(FileSystemContract, ABackupNamedAgainIsTheLockedFile) {
  place().put_file("HOURS", "3 ");
  ASSERT_TRUE(place().put_link("BACKUP", "HOURS"));
  ASSERT_EQ(FileSystem::Removal::done, files().remove("HOURS"));
  ASSERT_TRUE(place().put_link("HOURS", "BACKUP"));
  const FileHandle file = files().open("HOURS", Mode::append).file;
  ASSERT_NE(kNoFile, file);
  EXPECT_EQ(FileSystem::Lock::held, files().lock(file, "HOURS"));
  files().write(file, "4 ");
  files().close(file);
  EXPECT_EQ("3 4 ", place().file("BACKUP"));
  for (const char* name : {"HOURS", "BACKUP"}) files().remove(name);
}

TEST_P(FileSystemContract, SharedLocksAreHeldTogether) {
  place().put_file("GPA", "2.50");
  const FileHandle first = files().open("GPA", Mode::read_existing).file;
  const FileHandle second = files().open("GPA", Mode::read_existing).file;
  ASSERT_NE(kNoFile, first);
  ASSERT_NE(kNoFile, second);
  EXPECT_EQ(FileSystem::Lock::held, files().lock_shared(first, "GPA"));
  EXPECT_EQ(FileSystem::Lock::held, files().lock_shared(second, "GPA"));
  files().close(first);
  files().close(second);
}

// Option F's hold on HOURS, beside an addition's open of it: where they keep
// each other out, the open that is kept out is busy at once, for the caller
// to try again.
TEST_P(FileSystemContract, AHoldToDeleteAndTheOtherOpensKeepEachOtherOut) {
  place().put_file("HOURS", "3 ");
  const FileHandle adding = files().open("HOURS", Mode::append).file;
  ASSERT_NE(kNoFile, adding);
  const FileSystem::Opened held = files().open("HOURS", Mode::to_delete);
  EXPECT_EQ(kOpenFilesKeepDeletionOut, held.file == kNoFile);
  EXPECT_EQ(kOpenFilesKeepDeletionOut, held.busy);
  if (held.file != kNoFile) files().close(held.file);
  files().close(adding);

  const FileHandle deleting = files().open("HOURS", Mode::to_delete).file;
  ASSERT_NE(kNoFile, deleting);
  const FileSystem::Opened listing = files().open("HOURS", Mode::read_or_create);
  EXPECT_EQ(kOpenFilesKeepDeletionOut, listing.file == kNoFile);
  EXPECT_EQ(kOpenFilesKeepDeletionOut, listing.busy);
  if (listing.file != kNoFile) files().close(listing.file);
  // The hold itself lets the file be deleted, under its lock.
  EXPECT_EQ(FileSystem::Lock::held, files().lock(deleting, "HOURS"));
  EXPECT_EQ(FileSystem::Removal::done, files().remove("HOURS"));
  files().close(deleting);
  EXPECT_EQ(std::nullopt, place().file("HOURS"));
}

// replace keeps what the file holds until it is cut; after the cut the file
// holds exactly what is written.
TEST_P(FileSystemContract, ReplaceKeepsTheContentUntilItIsCut) {
  place().put_file("GPA", "3.2500");
  const FileHandle file = files().open("GPA", Mode::replace).file;
  ASSERT_NE(kNoFile, file);
  EXPECT_EQ("3.2500", place().file("GPA")) << "cut at the open";
  EXPECT_TRUE(files().cut(file, 0));
  EXPECT_EQ("", place().file("GPA"));
  EXPECT_EQ(4u, files().write(file, "3.00").bytes);
  EXPECT_EQ(4u, files().position(file));
  EXPECT_TRUE(files().close(file));
  EXPECT_EQ("3.00", place().file("GPA"));
}

// The lock: had at once when free; busy at once for a second open of the
// same file while the first holds it; had again once the first is closed;
// and had, but told deleted, on a file whose name was deleted after the
// open. Windows under wine does not tell the last, as the data files' tests
// say.
TEST_P(FileSystemContract, TheLockIsHadOnceAtATimeAndTellsADeletedFile) {
  const FileHandle first = files().open("HOURS", Mode::append).file;
  const FileHandle second = files().open("HOURS", Mode::append).file;
  ASSERT_NE(kNoFile, first);
  ASSERT_NE(kNoFile, second);
  EXPECT_EQ(FileSystem::Lock::held, files().lock(first, "HOURS"));
  EXPECT_EQ(FileSystem::Lock::busy, files().lock(second, "HOURS"));
  files().close(first);
  EXPECT_EQ(FileSystem::Lock::held, files().lock(second, "HOURS"));
  files().close(second);
  if (!GPA_TESTS_ON_WINDOWS) {
    const FileHandle deleted = files().open("HOURS", Mode::append).file;
    ASSERT_NE(kNoFile, deleted);
    EXPECT_EQ(FileSystem::Removal::done, files().remove("HOURS"));
    EXPECT_EQ(FileSystem::Lock::deleted, files().lock(deleted, "HOURS"));
    files().close(deleted);
  }
}

// Whether a name gives an open file: its own name, a second name of it, a
// symbolic link to it; not another file, nor a name deleted since.
TEST_P(FileSystemContract, NamesTellsWhetherANameGivesTheOpenFile) {
  place().put_file("HOURS", "3 ");
  place().put_file("GPTS", "9 ");
  const FileHandle file = files().open("HOURS", Mode::append).file;
  ASSERT_NE(kNoFile, file);
  EXPECT_EQ(true, files().names("HOURS", file));
  EXPECT_EQ(false, files().names("GPTS", file));
  EXPECT_EQ(false, files().names("MISSING", file));
  if (place().put_link("BACKUP", "HOURS")) {
    EXPECT_EQ(true, files().names("BACKUP", file));
  }
  if (place().put_symbolic_link("LINK", "HOURS")) {
    EXPECT_EQ(true, files().names("LINK", file));
  }
  files().close(file);
  for (const char* name : {"HOURS", "GPTS", "BACKUP", "LINK"}) files().remove(name);
}

INSTANTIATE_TEST_SUITE_P(, FileSystemContract, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OperatingSystem" : "InMemory";
                         });

}  // namespace
}  // namespace gpa::testing
