// The data files: the ways of opening them, their lock, their text reads, their
// buffered writes and their deletion, against a real temporary directory.
#include "records/data_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/input_stream.h"
#include "console/world.h"
#include "support/temp_dir.h"
#include "support/text_convention.h"

namespace gpa {
namespace testing {
namespace {

namespace fs = std::filesystem;

using DataFileTest = InTempDir;

constexpr data_file_mode kAllModes[] = {data_file_mode::append, data_file_mode::replace,
                                        data_file_mode::read_or_create,
                                        data_file_mode::read_existing, data_file_mode::to_delete};

const char* mode_name(data_file_mode mode) {
  switch (mode) {
    case data_file_mode::append:
      return "append";
    case data_file_mode::replace:
      return "replace";
    case data_file_mode::read_or_create:
      return "read_or_create";
    case data_file_mode::read_existing:
      return "read_existing";
    case data_file_mode::to_delete:
      return "to_delete";
  }
  return "?";
}

// Everything read_character delivers, one character at a time, until it fails.
std::string read_by_character(DataFileStream& file) {
  std::string text;
  char c = 0;
  while (read_character(file, c)) text.push_back(c);
  return text;
}

// Everything read_run delivers, run after run, until it gives an empty run.
std::string read_by_run(DataFileStream& file) {
  std::string text;
  for (std::string_view run = file.read_run(); !run.empty(); run = file.read_run())
    text.append(run);
  return text;
}

// One character, then one run, then one character again, and so on: the two
// reads share the stream's state and must hand it over cleanly.
std::string read_alternating(DataFileStream& file) {
  std::string text;
  for (;;) {
    char c = 0;
    if (!read_character(file, c)) return text;
    text.push_back(c);
    const std::string_view run = file.read_run();
    if (run.empty()) return text;
    text.append(run);
  }
}

// Appends `bytes` to `name` the way another program would, with its own open.
void append_elsewhere(const char* name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::app);
  ASSERT_TRUE(out.is_open());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  ASSERT_TRUE(out.good());
}

std::optional<std::string> contents(const char* name) { return read_file(name); }

// A created file is an ordinary file of length 0 that its owner may write.
void expect_created_empty(const char* name) {
  std::error_code error;
  const fs::file_status status = fs::status(name, error);
  ASSERT_FALSE(error) << name << " was not created";
  EXPECT_EQ(fs::file_type::regular, status.type());
  EXPECT_EQ(0u, fs::file_size(name));
  EXPECT_NE(fs::perms::none, status.permissions() & fs::perms::owner_write);
}

// Every mode but read_existing creates a missing file as an ordinary, empty,
// writable file at the open itself, and leaves it behind.
TEST_F(DataFileTest, OpensThatCreateAMissingFile) {
  static const struct {
    data_file_mode mode;
    const char* name;
    const char* written;  // nothing for a read mode
  } kCases[] = {
      {data_file_mode::append, kHoursFile, "3 "},
      {data_file_mode::replace, kGpaFile, "3.00"},
      {data_file_mode::read_or_create, kGradePointsFile, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(mode_name(c.mode));
    {
      DataFileStream file = open_data_file(c.name, c.mode);
      ASSERT_FALSE(file.failed());
      expect_created_empty(c.name);
      if (c.written != nullptr) {
        file.write(c.written);
      } else {
        char ch = 'x';
        EXPECT_FALSE(read_character(file, ch));
        EXPECT_EQ('x', ch);
        EXPECT_TRUE(file.failed());
        EXPECT_TRUE(file.at_end());
      }
    }  // closed
    if (c.written != nullptr) {
      EXPECT_EQ(c.written, contents(c.name));
    } else {
      expect_created_empty(c.name);
    }
    fs::remove(c.name);
  }
}

TEST_F(DataFileTest, AppendKeepsTheContentAndWritesAtTheCurrentEnd) {
  static const struct {
    const char* before;     // the file when it is opened
    const char* meanwhile;  // what another writer adds while it is open
    const char* written;
    const char* after;
  } kCases[] = {
      {"", "", "4 ", "4 "},
      {"3 4 ", "", "16 ", "3 4 16 "},
      {"3 4 ", "2 ", "1 ", "3 4 2 1 "},
      {"", "9 ", "1 ", "9 1 "},
      // Bytes the listings stop at are still kept, and the record follows them.
      {"3 \x1a", "", "4 ",
       "3 \x1a"
       "4 "},
      {"1\r\n", "", "2 ", "1\r\n2 "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.before) + "|" + c.meanwhile));
    write_file(kGradePointsFile, c.before);
    {
      DataFileStream file = open_data_file(kGradePointsFile, data_file_mode::append);
      ASSERT_FALSE(file.failed());
      EXPECT_EQ(c.before, contents(kGradePointsFile)) << "the open changed the file";
      file.write(c.written);
      append_elsewhere(kGradePointsFile, c.meanwhile);
    }  // closed
    EXPECT_EQ(c.after, contents(kGradePointsFile));
  }
}

TEST_F(DataFileTest, AppendAfterTheFileWasCutMeanwhileWritesAtTheNewEnd) {
  write_file(kHoursFile, "3 4 ");
  {
    DataFileStream file = open_data_file(kHoursFile, data_file_mode::append);
    ASSERT_FALSE(file.failed());
    fs::resize_file(kHoursFile, 2);
    file.write("1 ");
  }  // closed
  EXPECT_EQ("3 1 ", contents(kHoursFile));
}

// replace keeps the content at the open; replace_with makes its text the
// whole file, shorter, longer or as long as the old content, also when the old
// content is longer than the stream's buffer. Before that, writes go over the
// content from its start.
TEST_F(DataFileTest, ReplaceKeepsTheContentUntilItIsReplacedWhole) {
  const std::string long_content(DataFileStream::kBufferSize + 100, '7');
  const struct {
    std::string before;
    const char* text;
  } kCases[] = {{"3.2500", "4"},
                {"2.5", ""},
                {"", "3.00"},
                {"2.92", "2.9167"},
                {"2.92", "3.00"},
                {long_content, "3.00"},
                {"3", "100000002004087700000.0000"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.before.substr(0, 10) + " then " + c.text));
    write_file(kGpaFile, c.before);
    {
      DataFileStream file = open_data_file(kGpaFile, data_file_mode::replace);
      ASSERT_FALSE(file.failed());
      EXPECT_EQ(c.before, contents(kGpaFile)) << "cut at the open";
      EXPECT_TRUE(file.replace_with(c.text));
      EXPECT_EQ(c.text, contents(kGpaFile));
    }  // closed
    EXPECT_EQ(c.text, contents(kGpaFile));
  }
  write_file(kGpaFile, "3.2500");
  {
    DataFileStream file = open_data_file(kGpaFile, data_file_mode::replace);
    file.write("4");
  }
  EXPECT_EQ("4.2500", contents(kGpaFile)) << "written from the start, over the content";
}

// The lock of an open file, and whether the file still has its name. Windows
// tells a file deleted while open by its mark of a deletion to come, or by
// its count of names; wine 8 shows neither, so the Windows build, which runs
// under wine here, leaves that row out.
TEST_F(DataFileTest, ALockTellsWhetherTheLockedFileWasDeleted) {
  for (const bool deleted : {false, true}) {
    if (deleted && GPA_TESTS_ON_WINDOWS) continue;
    SCOPED_TRACE(deleted ? "deleted after the open" : "still there");
    {
      DataFileStream file = open_data_file(kHoursFile, data_file_mode::append);
      ASSERT_FALSE(file.failed());
      if (deleted) {
        EXPECT_EQ(FileSystem::Removal::done, file_system().remove(kHoursFile));
      }
      EXPECT_EQ(deleted ? FileSystem::Lock::deleted : FileSystem::Lock::held, file.lock());
    }
    // Closing the file released the lock: the next open takes it at once.
    {
      DataFileStream again = open_data_file(kHoursFile, data_file_mode::append);
      EXPECT_EQ(FileSystem::Lock::held, again.lock());
    }
    fs::remove(kHoursFile);
  }
}

TEST_F(DataFileTest, ReadModesReadAnExistingFileFromTheStart) {
  for (const data_file_mode mode :
       {data_file_mode::read_or_create, data_file_mode::read_existing}) {
    SCOPED_TRACE(mode_name(mode));
    write_file(kHoursFile, "3 4 0 ");
    {
      DataFileStream file = open_data_file(kHoursFile, mode);
      ASSERT_FALSE(file.failed());
      EXPECT_EQ("3 4 0 ", read_by_character(file));
      EXPECT_TRUE(file.failed());
    }  // closed
    EXPECT_EQ("3 4 0 ", contents(kHoursFile)) << "reading changed the file";
  }
}

TEST_F(DataFileTest, ReadExistingOnAMissingFileFailsAndCreatesNothing) {
  {
    DataFileStream file = open_data_file(kGpaFile, data_file_mode::read_existing);
    EXPECT_TRUE(file.failed());
  }  // its end does nothing
  EXPECT_FALSE(fs::exists(kGpaFile));
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

// A name that belongs to a directory is refused in every mode, the read
// modes included, and nothing is put in its place or inside it.
TEST_F(DataFileTest, ADirectoryOfTheFilesNameFailsInEveryMode) {
  for (const bool empty : {true, false}) {
    for (const data_file_mode mode : kAllModes) {
      SCOPED_TRACE(std::string(mode_name(mode)) +
                   (empty ? ", empty directory" : ", directory with a file"));
      fs::create_directory(kHoursFile);
      if (!empty) write_file("HOURS/inside", "3 ");
      {
        DataFileStream file = open_data_file(kHoursFile, mode);
        EXPECT_TRUE(file.failed());
        char c = 'x';
        EXPECT_FALSE(read_character(file, c));
        EXPECT_EQ('x', c);
        EXPECT_TRUE(file.read_run().empty());
        file.write("4 ");
        EXPECT_FALSE(file.flush());
      }  // its end writes nothing
      EXPECT_TRUE(fs::is_directory(kHoursFile));
      if (empty) {
        EXPECT_TRUE(fs::is_empty(kHoursFile));
      } else {
        EXPECT_EQ("3 ", contents("HOURS/inside"));
      }
      fs::remove_all(kHoursFile);
    }
  }
}

// What a read delivers from a file's bytes follows the text convention
// (support/text_convention.h), also where the 512-byte buffer's edges fall.
// The three ways of reading must agree on every row, and each leaves the
// stream at its end: a further read delivers nothing.
TEST_F(DataFileTest, ReadsFollowTheTextConvention) {
  const std::string block(511, 'a');  // a CR after this sits at offset 511
  const std::string two_blocks(1023, 'b');
  struct Row {
    std::string name;
    std::string bytes;
    std::string delivered;
  };
  std::vector<Row> rows;
  for (const auto& shared : text_convention_rows())
    rows.push_back({::testing::PrintToString(shared.bytes), shared.bytes, shared.text});
  const Row kEdgeRows[] = {
      {"CR LF across the buffer edge", block + "\r\nz", block + "\nz"},
      {"CR then a letter across the edge", block + "\rz", block + "\rz"},
      {"CR as the 512th and last byte", block + "\r", block + "\r"},
      {"CR then CR LF across the edge", block + "\r\r\nz", block + "\r\nz"},
      {"CR then Ctrl-Z across the edge", block + "\r\032z", block + "\r"},
      {"LF at the edge", block + "\nz", block + "\nz"},
      {"Ctrl-Z as the 513th byte", block + "c\032z", block + "c"},
      {"exactly one buffer", block + "c", block + "c"},
      {"CR LF across the second edge", two_blocks + "\r\n" + block, two_blocks + "\n" + block},
      {"CR LF pairs everywhere",
       [] {
         std::string s;
         for (int i = 0; i < 700; ++i) s += "\r\n";
         return s;
       }(),
       std::string(700, '\n')},
      {"lone CRs everywhere", std::string(1500, '\r'), std::string(1500, '\r')},
  };
  rows.insert(rows.end(), std::begin(kEdgeRows), std::end(kEdgeRows));
  using Read = std::string (*)(DataFileStream&);
  const std::pair<const char*, Read> kReads[] = {{"read_character", read_by_character},
                                                 {"read_run", read_by_run},
                                                 {"both in turn", read_alternating}};
  for (const auto& c : rows) {
    for (const auto& [name, read] : kReads) {
      SCOPED_TRACE(c.name + ", " + name);
      write_file(kGradePointsFile, c.bytes);
      DataFileStream file = open_data_file(kGradePointsFile, data_file_mode::read_existing);
      ASSERT_FALSE(file.failed());
      EXPECT_EQ(c.delivered, read(file));
      EXPECT_TRUE(file.failed());
      EXPECT_TRUE(file.at_end());
      char ch = 'x';
      EXPECT_FALSE(read_character(file, ch));
      EXPECT_EQ('x', ch);
      EXPECT_TRUE(file.read_run().empty());
    }
  }
}

// A failed stream, whether its open failed or a read found the end, delivers
// nothing more and leaves the target as it was; writes to it are dropped and
// its end touches nothing.
TEST_F(DataFileTest, AFailedStreamReadsAndWritesNothing) {
  static const struct {
    const char* row;
    bool directory;       // a directory stands under the name
    const char* content;  // or the file holds this
    data_file_mode mode;
    const char* read_first;  // the characters read while the stream is good, to the end
  } kCases[] = {
      {"read_existing of a missing file", false, nullptr, data_file_mode::read_existing, ""},
      {"replace of a directory", true, nullptr, data_file_mode::replace, ""},
      {"at the end of its file", false, "9 ", data_file_mode::read_or_create, "9 "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    if (c.directory) fs::create_directory(kGpaFile);
    if (c.content != nullptr) write_file(kGpaFile, c.content);
    {
      DataFileStream file = open_data_file(kGpaFile, c.mode);
      char ch = 'q';
      for (const char expected : std::string_view(c.read_first)) {
        ASSERT_TRUE(read_character(file, ch));
        EXPECT_EQ(expected, ch);
      }
      const char held = ch;
      if (c.content != nullptr) read_character(file, ch);  // fails: the end
      ASSERT_TRUE(file.failed());
      for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(read_character(file, ch));
        EXPECT_EQ(held, ch);
        EXPECT_TRUE(file.read_run().empty());
      }
      if (!reads(c.mode)) {
        file.write("3.00");
        EXPECT_FALSE(file.flush());
      }
    }  // its end touches nothing
    if (c.directory) {
      EXPECT_TRUE(fs::is_directory(kGpaFile));
      EXPECT_TRUE(fs::is_empty(kGpaFile));
    } else if (c.content != nullptr) {
      EXPECT_EQ(c.content, contents(kGpaFile));
    } else {
      EXPECT_FALSE(fs::exists(kGpaFile));
    }
    fs::remove_all(kGpaFile);
  }
}

// Writes of any size reach the file whole and in order: the buffer goes to
// the file whenever it is full, and the rest at the close.
TEST_F(DataFileTest, WritesReachTheFileWholeAndInOrder) {
  std::string long_text;
  for (int i = 0; long_text.size() < 1500; ++i) long_text += std::to_string(i % 17) + " ";
  std::vector<std::string> records;
  for (int i = 0; i < 400; ++i) records.push_back(std::to_string(i % 5) + " ");
  const std::size_t kFull = DataFileStream::kBufferSize;
  static const struct {
    const char* row;
    data_file_mode mode;
  } kModes[] = {{"append", data_file_mode::append}, {"replace", data_file_mode::replace}};
  const struct {
    const char* row;
    std::vector<std::string> writes;
    std::vector<std::size_t> stored_after_each;  // before the close
  } kCases[] = {
      {"one write longer than the buffer", {long_text}, {1024}},
      {"many small writes", records, {}},
      {"a record, then a full buffer", {"3 ", std::string(kFull, 'x')}, {0, kFull}},
  };
  for (const auto& m : kModes) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(m.row) + ": " + c.row);
      fs::remove(kHoursFile);
      std::string text;
      {
        DataFileStream file = open_data_file(kHoursFile, m.mode);
        for (std::size_t i = 0; i < c.writes.size(); ++i) {
          file.write(c.writes[i]);
          text += c.writes[i];
          if (i < c.stored_after_each.size()) {
            EXPECT_EQ(c.stored_after_each[i], contents(kHoursFile)->size());
          }
        }
      }  // closed: the rest goes to the file
      EXPECT_EQ(text, contents(kHoursFile));
    }
  }
}

TEST_F(DataFileTest, AStreamLetsGoOfItsOwnFileOnlyAtItsEnd) {
  // The end of one stream must not close the descriptor that another open
  // was given, nor leave its own open.
  std::unique_ptr<DataFileStream> first(
      new DataFileStream(open_data_file(kHoursFile, data_file_mode::append)));
  first->write("3 ");
  DataFileStream second = open_data_file(kGradePointsFile, data_file_mode::append);
  ASSERT_FALSE(second.failed());
  first.reset();
  EXPECT_EQ("3 ", contents(kHoursFile));
  second.write("9 ");
  EXPECT_TRUE(second.flush());
  EXPECT_EQ("9 ", contents(kGradePointsFile));
}

// Taking back goes through the open file: exactly what the stream stored is
// cut from the end it stored it to.
TEST_F(DataFileTest, TakeBackCutsWhatTheStreamStoredAndNothingElse) {
  static const struct {
    const char* before;
    const char* written;
  } kCases[] = {
      {"", "3 "},
      {"3 4 ", "16 "},
      {"3 \x1a", "4 "},
      {"3 4 ", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.before)) + " + " + c.written);
    write_file(kHoursFile, c.before);
    {
      DataFileStream file = open_data_file(kHoursFile, data_file_mode::append);
      file.write(c.written);
      EXPECT_TRUE(file.flush());
      EXPECT_EQ(std::string(c.before) + c.written, contents(kHoursFile));
      EXPECT_TRUE(file.take_back());
    }  // closed
    EXPECT_EQ(c.before, contents(kHoursFile));
  }
}

// A file that does not end where the stream's write ended is not cut at all:
// another program wrote after it, or cut the file shorter, and a cut would
// take its bytes or make the file longer.
TEST_F(DataFileTest, TakeBackCutsNothingOfAFileThatNoLongerEndsWithTheStreamsBytes) {
  static const struct {
    const char* row;
    const char* after;  // the file when the take-back comes
  } kCases[] = {
      {"another record after ours", "3 4 1 "},
      {"cut shorter than our end", "3 "},
      {"cut to nothing", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    write_file(kHoursFile, "3 ");
    {
      DataFileStream file = open_data_file(kHoursFile, data_file_mode::append);
      file.write("4 ");
      EXPECT_TRUE(file.flush());
      if (std::string_view(c.after).size() > 4) {
        append_elsewhere(kHoursFile, std::string_view(c.after).substr(4));
      } else {
        fs::resize_file(kHoursFile, std::string_view(c.after).size());
      }
      EXPECT_FALSE(file.take_back());
    }  // closed
    EXPECT_EQ(c.after, contents(kHoursFile));
  }
}

TEST_F(DataFileTest, TakeBackOnAFailedStreamDoesNothing) {
  fs::create_directory(kGradePointsFile);
  DataFileStream file = open_data_file(kGradePointsFile, data_file_mode::append);
  file.write("9 ");
  EXPECT_FALSE(file.flush());
  EXPECT_FALSE(file.take_back());
  EXPECT_TRUE(fs::is_directory(kGradePointsFile));
}

// Option F: each of the three names in turn, by plain name; a name that is
// missing or refused is passed over and the others still go.
TEST_F(DataFileTest, DeleteUserFilesDeletesTheThreeFiles) {
  static const struct {
    const char* row;
    bool gpts, hours, gpa;       // which files are there before
    const char* gpts_directory;  // or: GPTS is a directory holding this file
  } kCases[] = {
      {"all three", true, true, true, nullptr},
      {"none", false, false, false, nullptr},
      {"only GPTS", true, false, false, nullptr},
      {"only HOURS", false, true, false, nullptr},
      {"only GPA", false, false, true, nullptr},
      {"GPTS missing", false, true, true, nullptr},
      {"GPTS an empty directory", false, true, true, ""},
      {"GPTS a directory with a file", false, true, true, "9 "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    if (c.gpts) write_file(kGradePointsFile, "9 ");
    if (c.hours) write_file(kHoursFile, "3 ");
    if (c.gpa) write_file(kGpaFile, "3.00");
    if (c.gpts_directory != nullptr) {
      fs::create_directory(kGradePointsFile);
      if (*c.gpts_directory != '\0') write_file("GPTS/HOURS", c.gpts_directory);
    }
    // Names are exact where the file system tells case apart; on Windows
    // gpts is GPTS.
    if (kCaseSensitiveNames) write_file("gpts", "kept");
    write_file("HOURS.BAK", "kept");

    EXPECT_TRUE(delete_user_files());

    EXPECT_FALSE(fs::exists(kHoursFile));
    EXPECT_FALSE(fs::exists(kGpaFile));
    if (c.gpts_directory != nullptr) {
      EXPECT_TRUE(fs::is_directory(kGradePointsFile));
      if (*c.gpts_directory != '\0') {
        EXPECT_EQ(c.gpts_directory, contents("GPTS/HOURS"));
      } else {
        EXPECT_TRUE(fs::is_empty(kGradePointsFile));
      }
    } else {
      EXPECT_FALSE(fs::exists(kGradePointsFile));
    }
    if (kCaseSensitiveNames) {
      EXPECT_EQ("kept", contents("gpts"));
    }
    EXPECT_EQ("kept", contents("HOURS.BAK"));
    fs::remove_all(kGradePointsFile);
  }
}

TEST_F(DataFileTest, DeleteUserFilesPassesOverDirectoriesOfEveryName) {
  for (const char* name : {kGradePointsFile, kHoursFile, kGpaFile}) fs::create_directory(name);
  delete_user_files();
  for (const char* name : {kGradePointsFile, kHoursFile, kGpaFile}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_directory(name));
  }
}

}  // namespace
}  // namespace testing
}  // namespace gpa
