// The built program under faults of the file system and of the console: a
// full data directory, a data file name taken by a directory, standard input
// closed or empty, standard output gone or full, and lines of megabytes. In
// each the program ends in time, with status 0, no signal and nothing on
// standard error, and leaves its data files as the dialogue says.
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#ifdef __linux__
#include <sys/mount.h>
#endif
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/data_files.h"
#include "support/host_checks.h"
#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

const std::string kGradePrompt = "\nInput grade ";
const std::string kHoursPrompt = "Input hours ";
const std::string kTotalsPrompts = "\nInput total grade point value Input total hours ";
const std::string kMenuText(kMenu);
const std::string kPlacesText(kPlacesMenu);

// A tmpfs of one page mounted inside a fresh directory, for as long as this
// lives. Needs root; when the mount cannot be made, `reason()` says why.
class TinyDisk {
 public:
  explicit TinyDisk(const char* options) : path_(dir_.file("disk")) {
    if (::geteuid() != 0) {
      reason_ = "mounting a tmpfs needs root";
      return;
    }
#ifdef __linux__
    std::filesystem::create_directory(path_);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options) != 0) {
      reason_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
#else
    (void)options;
    reason_ = "a tmpfs with these options is mounted on Linux only";
#endif
  }
  ~TinyDisk() {
#ifdef __linux__
    if (mounted_ && ::umount2(path_.c_str(), 0) != 0) ::umount2(path_.c_str(), MNT_DETACH);
#endif
  }
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const std::string& path() const { return path_; }
  std::string file(const char* name) const { return path_ + "/" + name; }

  // Takes every byte that is still free.
  void fill() const {
    const int fd = ::open(file("filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string page(4096, 'x');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    ::close(fd);
  }

 private:
  TempDir dir_;
  std::string path_;
  bool mounted_ = false;
  std::string reason_;
};

TEST(FullDataDirectory, AdditionsAndReportsEndAsTheDialogueSays) {
  // The full disk that DOS itself sees is a FAT image: tests/msdos/full_disk.sh.
  if (kMsdosProgram) GTEST_SKIP() << "a full folder of this system: " << kDosboxInTheWay;
  if (kWebProgram) GTEST_SKIP() << "a full folder of this system: " << kBrowserInTheWay;
  static const struct {
    const char* name;
    const char* mount_options;
    bool filled;               // every free byte taken before the run
    const char* hours_before;  // HOURS made before the run, when set
    const char* input;
    std::string output;
    DataFiles after;
  } kCases[] = {
      // Files can be made but hold nothing: the hours record finds the disk
      // full, so the course is not recorded, and the program says so.
      {"no byte free, at A",
       "size=4k,nr_inodes=16",
       true,
       nullptr,
       "a\n85\n3\nb\n",
       opening() + kGradePrompt + kHoursPrompt + "\nUnable to create hours data file\n",
       {file(""), file(""), absent()}},
      // The writes of the other options are lost without a word. A GPA that
      // the report made and could not write is deleted again: D then finds
      // none, as before the report.
      {"no byte free, at B, C, E and D",
       "size=4k,nr_inodes=16",
       true,
       nullptr,
       "b\nc\ne\n9\n3\nc\nd\ng\n",
       opening() + "\nGrade Points\n\n\n" + kMenuText + "\nHours\n\n\n" + kMenuText +
           kTotalsPrompts + kPlacesText + "\nGPA is 3.00\n" + kMenuText +
           "\nUnable to open GPA data file\n",
       {file(""), file(""), absent()}},
      // The one page goes to the hours record; the grade points record finds
      // the disk full: the hours record is taken back, so the two files
      // still pair up.
      {"room for one record",
       "size=4k,nr_inodes=16",
       false,
       nullptr,
       "a\n85\n3\ng\n",
       opening() + kGradePrompt + kHoursPrompt + "\nUnable to create grade points data file\n",
       {file(""), file(""), absent()}},
      {"no file can be made, at A",
       "size=4k,nr_inodes=1",
       false,
       nullptr,
       "a\n85\n3\ng\n",
       opening() + kGradePrompt + kHoursPrompt + "\nUnable to create hours data file\n",
       {absent(), absent(), absent()}},
      // The report stands on the console only.
      {"no file can be made, at E",
       "size=4k,nr_inodes=1",
       false,
       nullptr,
       "e\n9\n3\nc\nd\n",
       opening() + kTotalsPrompts + kPlacesText + "\nGPA is 3.00\n" + kMenuText +
           "\nUnable to open GPA data file\n",
       {absent(), absent(), absent()}},
      {"no file can be made, at B and C",
       "size=4k,nr_inodes=1",
       false,
       nullptr,
       "bcg\n",
       opening() + "\nGrade Points\n\n\n" + kMenuText + "\nHours\n\n\n" + kMenuText,
       {absent(), absent(), absent()}},
      // HOURS can be made, GPTS cannot: HOURS is closed unwritten.
      {"room for one file, none there",
       "size=4k,nr_inodes=2",
       false,
       nullptr,
       "a\n85\n3\n",
       opening() + kGradePrompt + kHoursPrompt + "\nUnable to create grade points data file\n",
       {file(""), absent(), absent()}},
      {"room for one file, HOURS there",
       "size=4k,nr_inodes=2",
       false,
       "3 4 ",
       "a\n92\n2\n",
       opening() + kGradePrompt + kHoursPrompt + "\nUnable to create grade points data file\n",
       {file("3 4 "), absent(), absent()}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TinyDisk disk(c.mount_options);
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    if (c.hours_before != nullptr) write_file(disk.file("HOURS"), c.hours_before);
    if (c.filled) disk.fill();
    const RunResult run = run_gpa(disk.path(), c.input);
    expect_clean_end(run);
    EXPECT_EQ(c.output, run.output);
    expect_files(disk.path(), c.after);
  }
}

// A file-size limit refuses a write as a full disk does: the program is not
// killed by it, an addition is taken back whole, and the report of option E
// still reaches the screen while GPA keeps its old text or takes the new one
// whole.
TEST(FileSizeLimit, RefusedWritesEndAsTheDialogueSays) {
  if (!kPosixProgram)
    GTEST_SKIP() << "a file-size limit set before the program starts: " << kPosixOnly;
  static const struct {
    const char* name;
    long long limit;  // the largest file the program may write, in bytes
    DataFiles before;
    const char* input;
    std::string output;
    DataFiles after;
  } kCases[] = {
      {"GPTS reaches the limit within its record",
       6,
       {file("3 4 "), file("9 16 "), absent()},
       "a\n92\n4\ng\n",
       opening() + kGradePrompt + kHoursPrompt + "\nUnable to create grade points data file\n",
       {file("3 4 "), file("9 16 "), absent()}},
      {"HOURS is at the limit",
       4,
       {file("3 4 "), file("9 "), absent()},
       "a\n92\n4\ng\n",
       opening() + kGradePrompt + kHoursPrompt + "\nUnable to create hours data file\n",
       {file("3 4 "), file("9 "), absent()}},
      // GPA keeps its old text whole when the new one does not go in whole.
      {"option E with no byte allowed",
       0,
       {absent(), absent(), file("2.50")},
       "e\n9\n3\nc\ng\n",
       opening() + kTotalsPrompts + kPlacesText + "\nGPA is 3.00\n" + kMenuText,
       {absent(), absent(), file("2.50")}},
      {"option E reaches the limit within its text",
       2,
       {absent(), absent(), file("3")},
       "e\n9\n3\nc\ng\n",
       opening() + kTotalsPrompts + kPlacesText + "\nGPA is 3.00\n" + kMenuText,
       {absent(), absent(), file("3")}},
      {"option E writes over a GPA longer than the limit",
       4,
       {absent(), absent(), file("2.9167")},
       "e\n9\n3\nc\ng\n",
       opening() + kTotalsPrompts + kPlacesText + "\nGPA is 3.00\n" + kMenuText,
       {absent(), absent(), file("3.00")}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    make_files(dir.path(), c.before);
    RunOptions options;
    options.limits = {{RLIMIT_FSIZE, static_cast<rlim_t>(c.limit)}};
    const RunResult run = run_gpa(dir.path(), c.input, options);
    expect_clean_end(run);
    EXPECT_EQ(c.output, run.output);
    expect_files(dir.path(), c.after);
  }
}

TEST(DataFileNameTakenByADirectory, EveryOptionGoesOnOrEndsAsItsOpenSays) {
  static const struct {
    const char* name;
    DataFiles before;  // files here are made with the content given
    const char* input;
    std::string output;
    DataFiles after;
  } kCases[] = {
      {"A with HOURS a directory",
       {directory(), absent(), absent()},
       "a\n85\n3\ng\n",
       opening() + kGradePrompt + kHoursPrompt + "\nUnable to create hours data file\n",
       {directory(), absent(), absent()}},
      {"A with GPTS a directory",
       {absent(), directory(), absent()},
       "a\n85\n3\ng\n",
       opening() + kGradePrompt + kHoursPrompt + "\nUnable to create grade points data file\n",
       {file(""), directory(), absent()}},
      {"B with GPTS a directory",
       {file("3 "), directory(), absent()},
       "b\ng\n",
       opening() + "\nGrade Points\n\n\n" + kMenuText,
       {file("3 "), directory(), absent()}},
      {"C with HOURS a directory",
       {directory(), file("9 "), absent()},
       "c\ng\n",
       opening() + "\nHours\n\n\n" + kMenuText,
       {directory(), file("9 "), absent()}},
      {"D with GPA a directory",
       {file("3 "), file("9 "), directory()},
       "d\ng\n",
       opening() + "\nUnable to open GPA data file\n",
       {file("3 "), file("9 "), directory()}},
      {"E with GPA a directory",
       {absent(), absent(), directory()},
       "e\n9\n3\nc\ng\n",
       opening() + kTotalsPrompts + kPlacesText + "\nGPA is 3.00\n" + kMenuText,
       {absent(), absent(), directory()}},
      {"F with HOURS a directory",
       {directory(), file("9 "), file("3.00")},
       "f\ng\n",
       opening() + kMenuText,
       {directory(), absent(), absent()}},
      {"F with GPTS a directory",
       {file("3 "), directory(), file("3.00")},
       "f\ng\n",
       opening() + kMenuText,
       {absent(), directory(), absent()}},
      {"F with GPA a directory",
       {file("3 "), file("9 "), directory()},
       "f\ng\n",
       opening() + kMenuText,
       {absent(), absent(), directory()}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    expect_run(c.before, c.input, c.output, c.after);
  }
}

// A named pipe under the name GPA that nobody reads: option E's open does
// not wait for a reader, the report stands on the console only, and the pipe
// stays.
TEST(DataFileNameTakenByANamedPipe, OptionEDoesNotWaitForAReaderOfGpa) {
  if (kWebProgram) GTEST_SKIP() << "a named pipe in the folder: " << kBrowserInTheWay;
  // DOSBox opens a named pipe of its host as a file, which DOS has none of.
  if (!kPosixProgram) GTEST_SKIP() << "a named pipe in the folder: " << kPosixOnly;
  TempDir dir;
  ASSERT_EQ(0, ::mkfifo(dir.file("GPA").c_str(), 0666)) << std::strerror(errno);
  RunOptions options;
  options.timeout_seconds = 10;
  const RunResult run = run_gpa(dir.path(), "e\n9\n3\nc\ng\n", options);
  expect_clean_end(run, opening() + kTotalsPrompts + kPlacesText + "\nGPA is 3.00\n" + kMenuText);
  EXPECT_TRUE(std::filesystem::is_fifo(dir.file("GPA")));
}

// A whole session, with every option that writes or shows something.
constexpr const char* kSession = "a\n85\n3\nb\nc\ne\n9\n3\nc\nd\na 92 4\ng\n";

// Standard input that is empty from the start, or not open at all: the run
// ends quietly after the opening, and no file is touched.
TEST(ConsoleFaults, NoStandardInputEndsQuietlyAfterTheOpening) {
  static const struct {
    const char* name;
    bool null, closed;
  } kCases[] = {{"/dev/null", true, false}, {"closed", false, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RunOptions options;
    options.stdin_null = c.null;
    options.stdin_closed = c.closed;
    const RunResult run = run_gpa(dir.path(), "", options);
    expect_clean_end(run, opening());
    expect_files(dir.path(), {absent(), absent(), absent()});
  }
}

// A standard output that takes nothing: the whole session still runs, and
// every data file is as after a run that was seen.
void expect_the_dialogue_to_go_on(RunOptions options) {
  TempDir dir;
  options.timeout_seconds = 10;
  const RunResult run = run_gpa(dir.path(), kSession, options);
  expect_clean_end(run);
  EXPECT_EQ("", run.output);
  expect_files(dir.path(), {file("3 4 "), file("9 16 "), file("3.00")});
}

TEST(ConsoleFaults, StandardOutputWhoseReaderHasGoneDoesNotStopTheDialogue) {
  if (kMsdosProgram) GTEST_SKIP() << "a pipe whose reader has gone: " << kDosboxInTheWay;
  RunOptions options;
  options.stdout_reader_gone = true;
  expect_the_dialogue_to_go_on(options);
}

TEST(ConsoleFaults, FullStandardOutputDoesNotStopTheDialogue) {
  if (!kPosixProgram) GTEST_SKIP() << "/dev/full: " << kPosixOnly;
  RunOptions options;
  options.stdout_path = "/dev/full";
  expect_the_dialogue_to_go_on(options);
}

// How the long-line runs are made: the input pipe is held open a while after
// the input, so that the program waits for more with everything read and its
// memory can be looked at then, where /proc shows it.
RunOptions measured() {
  RunOptions options;
  options.timeout_seconds = 30;
  options.input_held_ms = 100;
  options.measure_memory = proc_in_the_way().empty();
  return options;
}

// Blanks without a line feed: tab, carriage return, vertical tab, form feed
// and space, over and over.
std::string blank_line(std::size_t size) {
  std::string blanks(size, ' ');
  for (std::size_t i = 0; i < size; ++i) blanks[i] = " \t\r\v\f"[i % 5];
  return blanks;
}

TEST(VeryLongLines, AreReadByTheRulesInBoundedMemory) {
  // Eight megabytes: a program that kept such a line would grow by at least
  // that much, far beyond the bound below.
  constexpr std::size_t kLine = std::size_t{8} << 20;
  constexpr long kGrowthKib = 4 * 1024;
  const std::string added = opening() + kGradePrompt + kHoursPrompt + kMenuText;
  const std::string reported =
      opening() + kTotalsPrompts + kPlacesText + "\nGPA is 3.00\n" + kMenuText;
  const DataFiles one_course = {file("3 "), file("9 "), absent()};
  const DataFiles one_report = {absent(), absent(), file("3.00")};
  const DataFiles none = {absent(), absent(), absent()};
  // Each input is `before`, the long line of `filler` (0: blanks) and `after`,
  // with no line feed anywhere; the end of the input ends the runs that go on.
  const struct {
    const char* name;
    const char* before;
    char filler;
    const char* after;
    std::string output;
    DataFiles files;
  } kCases[] = {
      {"blanks at the menu",
       "",
       0,
       "c",
       opening() + "\nHours\n\n\n" + kMenuText,
       {file(""), absent(), absent()}},
      {"blanks before the grade", "a", 0, "85 3", added, one_course},
      {"blanks before the hours", "a 85", 0, "3", added, one_course},
      {"blanks before the total grade point value", "e", 0, "9 3 c", reported, one_report},
      {"blanks before the total hours", "e 9", 0, "3 c", reported, one_report},
      {"blanks before the places", "e 9 3", 0, "c", reported, one_report},
      // A token takes 16 or 20 characters at most, and the answer ends the
      // program; the rest is never read.
      {"digits as the grade", "a", '8', "", opening() + kGradePrompt + "\nInvalid grade\n", none},
      {"digits as the total", "e", '9', "",
       opening() + "\nInput total grade point value \nInvalid value", none},
      {"bytes above 127 at the menu", "", '\xff', "", opening() + "\nInvalid option\n", none},
  };
  // Where the program's memory cannot be looked at, every run is still
  // checked for its dialogue and its files.
  const std::string unmeasured = proc_in_the_way();
  TempDir baseline_dir;
  const RunResult baseline = run_gpa(baseline_dir.path(), "e 9 3 c", measured());
  ASSERT_TRUE(baseline.exited);
  if (unmeasured.empty()) {
    ASSERT_GT(baseline.peak_rss_kib, 0) << "the program's memory could not be looked at";
  }
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string input = c.before;
    input += c.filler == 0 ? blank_line(kLine) : std::string(kLine, c.filler);
    input += c.after;
    const RunResult run = run_gpa(dir.path(), input, measured());
    expect_clean_end(run, c.output);
    if (unmeasured.empty()) {
      EXPECT_LE(run.peak_rss_kib, baseline.peak_rss_kib + kGrowthKib)
          << "a short session peaks at " << baseline.peak_rss_kib << " KiB";
    }
    expect_files(dir.path(), c.files);
  }
  if (!unmeasured.empty())
    GTEST_SKIP() << "the dialogues and the files were checked, the memory not: " << unmeasured;
}

}  // namespace
}  // namespace gpa::testing
