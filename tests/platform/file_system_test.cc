// What every file system behind the data files must do, checked against the
// operating system's (in a fresh temporary directory) and against the
// in-memory one that the fault tests stand on, so the two cannot drift apart.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/memory_file_system.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

// A file system under test, with a way to set up and look at its names.
class Place {
 public:
  virtual ~Place() = default;
  virtual FileSystem& files() = 0;
  virtual void put_file(const std::string& name, const std::string& bytes) = 0;
  virtual void put_directory(const std::string& name) = 0;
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
  FileSystem& files() override { return files_; }
  void put_file(const std::string& name, const std::string& bytes) override {
    files_.put_file(name, bytes);
  }
  void put_directory(const std::string& name) override { files_.put_directory(name); }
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
    const FileHandle file = files().open("HOURS", c.mode);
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
    const FileHandle file = files().open("GPTS", c.mode);
    ASSERT_NE(kNoFile, file);
    if (c.written != nullptr) {
      EXPECT_EQ("3 4 ", place().file("GPTS")) << "cut at the open";
      EXPECT_EQ(std::string(c.written).size(), files().write(file, c.written));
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
  const FileHandle first = files().open("HOURS", Mode::append);
  const FileHandle second = files().open("HOURS", Mode::append);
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
    EXPECT_EQ(kNoFile, files().open("GPA", mode));
  }
  EXPECT_FALSE(files().remove("GPA"));
  EXPECT_TRUE(place().is_directory("GPA"));
}

TEST_P(FileSystemContract, CutTakesTheFileBackToALength) {
  place().put_file("HOURS", "3 4 ");
  const FileHandle file = files().open("HOURS", Mode::append);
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
  EXPECT_TRUE(files().remove("GPTS"));
  EXPECT_EQ(std::nullopt, place().file("GPTS"));
  EXPECT_EQ("kept", place().file("GPTS.BAK"));
  EXPECT_FALSE(files().remove("GPTS"));
}

// replace keeps what the file holds until it is cut; after the cut the file
// holds exactly what is written.
TEST_P(FileSystemContract, ReplaceKeepsTheContentUntilItIsCut) {
  place().put_file("GPA", "3.2500");
  const FileHandle file = files().open("GPA", Mode::replace);
  ASSERT_NE(kNoFile, file);
  EXPECT_EQ("3.2500", place().file("GPA")) << "cut at the open";
  EXPECT_TRUE(files().cut(file, 0));
  EXPECT_EQ("", place().file("GPA"));
  EXPECT_EQ(4u, files().write(file, "3.00"));
  EXPECT_EQ(4u, files().position(file));
  EXPECT_TRUE(files().close(file));
  EXPECT_EQ("3.00", place().file("GPA"));
}

// The lock: had at once when free; not had by a second open of the same
// file while the first holds it (after the wait, shortened here); had again
// once the first is closed; and had, but told deleted, on a file whose name
// was deleted after the open. Windows under wine does not tell the last, as
// the data files' tests say.
TEST_P(FileSystemContract, TheLockIsHadOnceAtATimeAndTellsADeletedFile) {
  const std::int64_t previous = files().lock_wait_ns();
  files().set_lock_wait_ns(50'000'000);
  const FileHandle first = files().open("HOURS", Mode::append);
  const FileHandle second = files().open("HOURS", Mode::append);
  ASSERT_NE(kNoFile, first);
  ASSERT_NE(kNoFile, second);
  EXPECT_EQ(FileSystem::Lock::held, files().lock(first));
  EXPECT_EQ(FileSystem::Lock::busy, files().lock(second));
  files().close(first);
  EXPECT_EQ(FileSystem::Lock::held, files().lock(second));
  files().close(second);
  if (!GPA_TESTS_ON_WINDOWS) {
    const FileHandle deleted = files().open("HOURS", Mode::append);
    ASSERT_NE(kNoFile, deleted);
    EXPECT_TRUE(files().remove("HOURS"));
    EXPECT_EQ(FileSystem::Lock::deleted, files().lock(deleted));
    files().close(deleted);
  }
  files().set_lock_wait_ns(previous);
}

INSTANTIATE_TEST_SUITE_P(, FileSystemContract, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OperatingSystem" : "InMemory";
                         });

}  // namespace
}  // namespace gpa::testing
