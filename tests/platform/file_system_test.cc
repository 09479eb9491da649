// What every file system behind the data files must do, checked against the
// operating system's (in a fresh temporary directory) and against the
// in-memory one that the fault tests stand on, so the two cannot drift apart.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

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

using Mode = OpenMode;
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
      {Mode::replace, "2.5", "2.5"},
      {Mode::read_or_create, nullptr, "3 4 "},
      {Mode::read_existing, nullptr, "3 4 "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    place().put_file("GPTS", "3 4 ");
    const FileHandle file = files().open("GPTS", c.mode);
    ASSERT_NE(kNoFile, file);
    if (c.written != nullptr) {
      if (c.mode == Mode::replace) {
        EXPECT_EQ("", place().file("GPTS")) << "cut at the open";
      }
      EXPECT_EQ(std::string(c.written).size(), files().write(file, c.written));
      EXPECT_EQ(std::string(c.after).size(), files().position(file));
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
  EXPECT_EQ(FileSystem::Removal::refused, files().remove("GPA"));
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
  EXPECT_EQ(FileSystem::Removal::done, files().remove("GPTS"));
  EXPECT_EQ(std::nullopt, place().file("GPTS"));
  EXPECT_EQ("kept", place().file("GPTS.BAK"));
  EXPECT_EQ(FileSystem::Removal::refused, files().remove("GPTS"));
}

INSTANTIATE_TEST_SUITE_P(, FileSystemContract, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "OperatingSystem" : "InMemory";
                         });

}  // namespace
}  // namespace gpa::testing
