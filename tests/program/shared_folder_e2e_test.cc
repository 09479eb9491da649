// Several programs at once in one folder, as from several terminals or a
// script: programs adding courses, each its own (hours, grade point value)
// pair, while others keep failing under a file-size limit and others run
// options E, D, B and C. Afterwards HOURS and GPTS hold as many records, every
// record is whole, every pair is one program's pair, every addition that a
// program made is there, and GPA is empty or one whole GPA text.
//
// The size of the run is GPA_SHARED_FOLDER=PROGRAMSxADDITIONSxFAILING in the
// environment (for example 8x3000x4); the default is a run of a few seconds.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/run_gpa.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

const std::string kMenuText(kMenu);
const std::string kAdd = "\nInput grade Input hours ";

struct Size {
  int programs;
  int additions;
  int failing;  // loops of failing additions
};

Size run_size() {
  Size size = kWindowsProgram ? Size{2, 300, 0} : Size{4, 2000, 2};
  if (kWebProgram) size = Size{4, 200, 0};
  if (const char* asked = std::getenv("GPA_SHARED_FOLDER")) {
    Size given{};
    if (std::sscanf(asked, "%dx%dx%d", &given.programs, &given.additions, &given.failing) == 3 &&
        given.programs >= 1 && given.programs <= 8 && given.additions >= 1 && given.failing >= 0) {
      size = given;
    } else {
      ADD_FAILURE() << "GPA_SHARED_FOLDER is PROGRAMSxADDITIONSxFAILING, at most 8 programs";
    }
  }
  return size;
}

// The course each adding program types, and the records it makes: all eight
// pairs differ, and none is the failing programs' (2, 0).
struct Course {
  const char* grade;
  const char* hours;
  int hours_record;
  int points_record;
};
constexpr Course kCourses[] = {
    {"95", "1", 1, 4}, {"85", "2", 2, 6}, {"75", "3", 3, 6}, {"65", "4", 4, 4},
    {"85", "1", 1, 3}, {"95", "2", 2, 8}, {"85", "3", 3, 9}, {"95", "4", 4, 16},
};
constexpr const char* kFailingInput = "a\n50\n2\n";

// The values of a file of records, or nothing when it is not one: each
// record digits and one space, no NUL, nothing fused (a value out of range).
std::optional<std::vector<int>> records(const std::string& bytes, int largest) {
  std::vector<int> values;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t space = bytes.find(' ', at);
    if (space == std::string::npos || space == at || space - at > 2) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < space; ++i) {
      if (bytes[i] < '0' || bytes[i] > '9') return std::nullopt;
      value = value * 10 + (bytes[i] - '0');
    }
    if (value > largest) return std::nullopt;
    values.push_back(value);
    at = space + 1;
  }
  return values;
}

long file_size(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 ? static_cast<long>(status.st_size) : 0;
}

// Whether `screen` is `heading`, whole records and the closing line break,
// then the menu; the rest of the screen after it goes to `rest`. A listing
// takes no lock, so it may also show, last, the first byte of a failing
// program's record, `cut_short`, which the file-size limit let in and which
// is taken back right after.
bool whole_listing(std::string_view screen, std::string_view heading, int largest, char cut_short,
                   std::string_view& rest) {
  if (screen.substr(0, heading.size()) != heading) return false;
  screen.remove_prefix(heading.size());
  const std::size_t end = screen.find('\n');
  if (end == std::string_view::npos) return false;
  std::string shown(screen.substr(0, end));
  if (!shown.empty() && shown.back() == cut_short &&
      (shown.size() == 1 || shown[shown.size() - 2] == ' ')) {
    shown.pop_back();
  }
  if (!records(shown, largest) || screen.substr(end + 1, kMenu.size()) != kMenu) return false;
  rest = screen.substr(end + 1 + kMenu.size());
  return true;
}

TEST(SharedFolder, RecordsStayWholeAndPairedWhileProgramsRunAtOnce) {
  if (kMsdosProgram) {
    GTEST_SKIP() << "programs at once, which DOS never runs: the lock is unsupported there";
  }
  Size size = run_size();
  if (kWindowsProgram && size.failing > 0) {
    // A limit set before wine starts would be wine's own, not the program's:
    // those additions would not fail.
    std::printf("no failing additions: a file-size limit does not reach the Windows build\n");
    size.failing = 0;
  }
  if (kWebProgram && size.failing > 0) {
    // The limit would be the launcher's: the browser's storage has none.
    std::printf("no failing additions: a file-size limit does not reach the web build\n");
    size.failing = 0;
  }
  TempDir dir;
  const int seconds = 60 + size.additions / 20;

  std::vector<RunResult> adders(static_cast<std::size_t>(size.programs));
  std::atomic<int> adding{size.programs};
  std::vector<std::thread> threads;
  for (int p = 0; p < size.programs; ++p) {
    threads.emplace_back([&, p] {
      const Course& course = kCourses[p];
      std::string input;
      for (int i = 0; i < size.additions; ++i) {
        input += std::string("a\n") + course.grade + "\n" + course.hours + "\n";
      }
      input += "g\n";
      RunOptions options;
      options.timeout_seconds = seconds;
      adders[static_cast<std::size_t>(p)] = run_gpa(dir.path(), input, options);
      --adding;
    });
  }

  // The others run again and again while the additions go on, a bounded
  // number of times; what each showed is kept to be looked at afterwards.
  constexpr int kMostRuns = 2000;
  std::vector<std::vector<RunResult>> failing(static_cast<std::size_t>(size.failing));
  for (int l = 0; l < size.failing; ++l) {
    threads.emplace_back([&, l] {
      for (int run = 0; run < kMostRuns && adding > 0; ++run) {
        // Room for part of a GPTS record at most: the addition fails, in
        // HOURS or in GPTS, whole or halfway, and is taken back.
        RunOptions options;
        options.limits = {{RLIMIT_FSIZE, static_cast<rlim_t>(file_size(dir.file("GPTS")) + 1)}};
        failing[static_cast<std::size_t>(l)].push_back(run_gpa(dir.path(), kFailingInput, options));
      }
    });
  }
  std::vector<RunResult> reports, listings;
  threads.emplace_back([&] {
    for (int run = 0; run < kMostRuns && adding > 0; ++run) {
      reports.push_back(
          run_gpa(dir.path(), run % 2 == 0 ? "e\n35\n12\nc\nd\ng\n" : "e\n10\n4\ne\nd\ng\n"));
    }
  });
  threads.emplace_back([&] {
    for (int run = 0; run < kMostRuns && adding > 0; ++run) {
      listings.push_back(run_gpa(dir.path(), "b\nc\ng\n"));
    }
  });
  for (std::thread& thread : threads) thread.join();

  // Every adding program made every one of its additions.
  std::string added = opening();
  for (int i = 0; i < size.additions; ++i) added += kAdd + kMenuText;
  for (int p = 0; p < size.programs; ++p) {
    SCOPED_TRACE("adding program " + std::to_string(p));
    const RunResult& run = adders[static_cast<std::size_t>(p)];
    EXPECT_TRUE(run.exited && run.status == 0) << run.status << " " << run.signal;
    EXPECT_TRUE(run.output == added) << "not every addition was made";
  }
  // Every failing addition ended with its file's message.
  const std::string failed = opening() + kAdd;
  int failures = 0, in_points = 0;
  for (const std::vector<RunResult>& loop : failing) {
    for (const RunResult& run : loop) {
      ++failures;
      in_points += run.output == failed + "\nUnable to create grade points data file\n";
      EXPECT_TRUE(run.exited && run.status == 0);
      EXPECT_TRUE(run.output == failed + "\nUnable to create hours data file\n" ||
                  run.output == failed + "\nUnable to create grade points data file\n")
          << run.output.substr(failed.size());
    }
  }
  // A report shows its GPA, and option D then one whole GPA text or none.
  const std::string totals = "\nInput total grade point value Input total hours ";
  const std::string places(kPlacesMenu);
  for (std::size_t run = 0; run < reports.size(); ++run) {
    const std::string shown = run % 2 == 0 ? "2.92" : "2.5000";
    const std::string report = opening() + totals + places + "\nGPA is " + shown + "\n" + kMenuText;
    const std::string& output = reports[run].output;
    bool whole = false;
    for (const char* text : {"", "2.92", "2.5000"}) {
      whole = whole || output == report + "\n" + text + "\n" + kMenuText;
    }
    EXPECT_TRUE(whole) << output.substr(std::min(output.size(), report.size()));
  }
  for (const RunResult& run : listings) {
    std::string_view screen = run.output;
    EXPECT_TRUE(screen.substr(0, opening().size()) == opening());
    screen.remove_prefix(std::min(screen.size(), opening().size()));
    EXPECT_TRUE(whole_listing(screen, "\nGrade Points\n\n", 16, '0', screen) &&
                whole_listing(screen, "\nHours\n\n", 4, '2', screen) && screen.empty())
        << run.output;
  }

  // The files: as many records, each pair one program's, all of them there.
  const std::optional<std::string> hours_file = read_file(dir.file("HOURS"));
  const std::optional<std::string> points_file = read_file(dir.file("GPTS"));
  ASSERT_TRUE(hours_file && points_file);
  const auto hours = records(*hours_file, 4);
  const auto points = records(*points_file, 16);
  ASSERT_TRUE(hours) << "HOURS holds more than whole records";
  ASSERT_TRUE(points) << "GPTS holds more than whole records";
  ASSERT_EQ(hours->size(), points->size());
  std::map<std::pair<int, int>, int> pairs;
  for (std::size_t i = 0; i < hours->size(); ++i) ++pairs[{(*hours)[i], (*points)[i]}];
  std::map<std::pair<int, int>, int> made;
  for (int p = 0; p < size.programs; ++p) {
    made[{kCourses[p].hours_record, kCourses[p].points_record}] = size.additions;
  }
  EXPECT_EQ(made, pairs);
  const std::optional<std::string> gpa_file = read_file(dir.file("GPA"));
  if (gpa_file) {
    EXPECT_TRUE(*gpa_file == "" || *gpa_file == "2.92" || *gpa_file == "2.5000") << *gpa_file;
  }
  std::printf(
      "%d programs x %d additions, %d failing additions (%d of them in GPTS), %zu reports, %zu "
      "listings\n",
      size.programs, size.additions, failures, in_points, reports.size(), listings.size());
}

// How HOURS stands in the folder while option F races the additions.
// What HOURS (or GPTS) is at the start of each round: a file of the folder,
// or a second name or a symbolic link of a file elsewhere; "of another" is a
// file that belongs to another user than the programs', which they may write
// but whose mode they cannot change (the programs run as nobody, the file is
// root's).
enum class Hours {
  plain,
  hard_link,
  symbolic_link,
  hard_link_of_anothers,
  symbolic_link_to_anothers,
  gpts_symbolic_link_to_anothers,
};

bool of_anothers(Hours hours) {
  return hours == Hours::hard_link_of_anothers || hours == Hours::symbolic_link_to_anothers ||
         hours == Hours::gpts_symbolic_link_to_anothers;
}

// Whether the records of HOURS and GPTS pair up as the courses of the first
// `programs` adding programs: an empty string, or what is wrong.
std::string unpaired(const std::optional<std::string>& hours_file,
                     const std::optional<std::string>& points_file, int programs) {
  const auto hours = records(hours_file.value_or(""), 4);
  const auto points = records(points_file.value_or(""), 16);
  if (!hours) return "HOURS holds more than whole records";
  if (!points) return "GPTS holds more than whole records";
  if (hours->size() != points->size()) {
    return "HOURS holds " + std::to_string(hours->size()) + " records, GPTS " +
           std::to_string(points->size());
  }
  for (std::size_t i = 0; i < hours->size(); ++i) {
    bool made = false;
    for (int p = 0; p < programs; ++p) {
      made = made ||
             (kCourses[p].hours_record == (*hours)[i] && kCourses[p].points_record == (*points)[i]);
    }
    if (!made) return "record " + std::to_string(i) + " pairs with another course's";
  }
  return "";
}

// Rounds of programs adding courses while one program's option F deletes
// the files in the middle of their additions. Before each round, HOURS has a
// second name in another folder (a backup kept as a hard link) or is a
// symbolic link to a file in another folder; F deletes the name, or the
// link, and an addition that waits for the lock meanwhile must not write
// into the file that lost the name. The additions go on after F, so that at
// the end of each round HOURS and GPTS pair up, each pair one program's.
class OptionFRace : public ::testing::TestWithParam<Hours> {};

TEST_P(OptionFRace, LeavesHoursAndGptsPaired) {
  if (kMsdosProgram) {
    GTEST_SKIP() << "programs at once, which DOS never runs: the lock is unsupported there";
  }
  if (kWebProgram && GetParam() != Hours::plain) {
    GTEST_SKIP() << "a second name or a symbolic link of HOURS: " << kBrowserInTheWay;
  }
  const bool as_nobody = of_anothers(GetParam());
  if (as_nobody && !kPosixProgram) GTEST_SKIP() << kPosixOnly;
  if (as_nobody && ::geteuid() != 0) {
    GTEST_SKIP() << "a file of another user needs a test run as root, which gives it away";
  }
  const int programs = kWindowsProgram ? 2 : 3;
  const int additions = kWebProgram ? 100 : 300;
  const int rounds = kWindowsProgram || kWebProgram ? 10 : 100;
  TempDir dir, elsewhere;
  if (as_nobody) {
    // Both folders are open to the programs; the files elsewhere are root's.
    ASSERT_EQ(0, ::chmod(dir.path().c_str(), 0777));
    ASSERT_EQ(0, ::chmod(elsewhere.path().c_str(), 0777));
  }
  const std::string hours = dir.file("HOURS");
  std::string adding_input[8];
  for (int p = 0; p < programs; ++p) {
    for (int i = 0; i < additions; ++i) {
      adding_input[p] += std::string("a\n") + kCourses[p].grade + "\n" + kCourses[p].hours + "\n";
    }
    adding_input[p] += "g\n";
  }
  int unpaired_rounds = 0;
  for (int round = 0; round < rounds; ++round) {
    const std::string other = elsewhere.file("HOURS." + std::to_string(round));
    std::remove(hours.c_str());
    std::remove(dir.file("GPTS").c_str());
    const std::string linked =
        GetParam() == Hours::gpts_symbolic_link_to_anothers ? dir.file("GPTS") : hours;
    switch (GetParam()) {
      case Hours::plain:
        break;
      case Hours::hard_link:
      case Hours::hard_link_of_anothers:
        write_file(other, "");
        ASSERT_EQ(0, ::link(other.c_str(), linked.c_str()));
        break;
      case Hours::symbolic_link:
      case Hours::symbolic_link_to_anothers:
      case Hours::gpts_symbolic_link_to_anothers:
        write_file(other, "");
        ASSERT_EQ(0, ::symlink(other.c_str(), linked.c_str()));
        break;
    }
    if (as_nobody) {
      ASSERT_EQ(0, ::chmod(other.c_str(), 0666));
    }
    std::vector<RunResult> adders(static_cast<std::size_t>(programs));
    std::vector<std::thread> threads;
    for (int p = 0; p < programs; ++p) {
      threads.emplace_back([&, p] {
        RunOptions options;
        // Within ctest's 120 seconds, so that a program that hangs is told.
        options.timeout_seconds = 60;
        options.as_nobody = as_nobody;
        adders[static_cast<std::size_t>(p)] = run_gpa(dir.path(), adding_input[p], options);
      });
    }
    // Started a little after the others, so that it falls among their
    // additions.
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 4));
    RunOptions f_options;
    f_options.as_nobody = as_nobody;
    const RunResult f = run_gpa(dir.path(), "f\ng\n", f_options);
    for (std::thread& thread : threads) thread.join();

    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_TRUE(f.exited && f.status == 0 && f.output == opening() + kMenuText)
        << (f.timed_out ? "F hung: " : "") << f.output;
    for (const RunResult& run : adders) {
      EXPECT_TRUE(run.exited && run.status == 0)
          << run.status << " " << run.signal << (run.timed_out ? ", hung" : "");
      EXPECT_EQ(std::string::npos, run.output.find("Unable")) << "an addition failed";
    }
    const std::string wrong = unpaired(read_file(hours), read_file(dir.file("GPTS")), programs);
    EXPECT_EQ("", wrong);
    unpaired_rounds += !wrong.empty();
  }
  std::printf("%d rounds of %d programs x %d additions and one F: %d unpaired\n", rounds, programs,
              additions, unpaired_rounds);
}

INSTANTIATE_TEST_SUITE_P(, OptionFRace,
                         ::testing::Values(Hours::plain, Hours::hard_link, Hours::symbolic_link,
                                           Hours::hard_link_of_anothers,
                                           Hours::symbolic_link_to_anothers,
                                           Hours::gpts_symbolic_link_to_anothers),
                         [](const ::testing::TestParamInfo<Hours>& info) {
                           switch (info.param) {
                             case Hours::plain:
                               return "HoursAFile";
                             case Hours::hard_link:
                               return "HoursWithASecondName";
                             case Hours::symbolic_link:
                               return "HoursASymbolicLink";
                             case Hours::hard_link_of_anothers:
                               return "HoursASecondNameOfAnothersFile";
                             case Hours::symbolic_link_to_anothers:
                               return "HoursASymbolicLinkToAnothersFile";
                             case Hours::gpts_symbolic_link_to_anothers:
                               return "GptsASymbolicLinkToAnothersFile";
                           }
                           return "";
                         });

// Two programs adding courses, session after session, while a third runs
// option F again and again, 1,000 times in one session: F deletes HOURS
// under the additions' lock over and over, and an addition that finds its
// HOURS deleted opens it again, within the same wait of about 10 seconds as
// for the lock. No addition may give up while F keeps going (a count of
// tries would be used up in milliseconds). The adding programs start before
// F and stop only after it, so their additions cover all of F's loop, which
// takes some 40 ms here; the whole test takes well under a second, and a
// few seconds under wine.
TEST(SharedFolder, AdditionsGoOnWhileAnotherProgramRunsOptionFInALoop) {
  if (kMsdosProgram) {
    GTEST_SKIP() << "programs at once, which DOS never runs: the lock is unsupported there";
  }
  // A round of F in the page takes some 30 ms beside two adding tabs, and
  // more while the other tests share the browser, so that 1,000 would
  // outlast the runs' time limit; the page's own tests run 1,000 rounds
  // beside two adding tabs, in a browser of their own.
  const int rounds = kWebProgram ? 50 : 1000;
  const int additions = kWebProgram ? 100 : 200;  // a session of an adding program
  TempDir dir;
  std::string deleting;
  for (int i = 0; i < rounds; ++i) deleting += "f\n";
  deleting += "g\n";
  std::string adding[2];
  std::string added[2];  // the screen of a whole session
  for (int p = 0; p < 2; ++p) {
    added[p] = opening();
    for (int i = 0; i < additions; ++i) {
      adding[p] += std::string("a\n") + kCourses[p].grade + "\n" + kCourses[p].hours + "\n";
      added[p] += kAdd + kMenuText;
    }
    adding[p] += "g\n";
  }
  std::atomic<bool> deleting_done{false};
  std::vector<RunResult> sessions[2];
  std::vector<std::thread> adders;
  for (int p = 0; p < 2; ++p) {
    adders.emplace_back([&, p] {
      do {
        RunOptions options;
        options.timeout_seconds = 60;  // within ctest's 120: a hang is told
        sessions[p].push_back(run_gpa(dir.path(), adding[p], options));
      } while (!deleting_done);
    });
  }
  // Started once the adding programs are under way.
  std::this_thread::sleep_for(std::chrono::milliseconds(kWindowsProgram ? 300 : 5));
  RunOptions f_options;
  f_options.timeout_seconds = 60;
  const RunResult f = run_gpa(dir.path(), deleting, f_options);
  deleting_done = true;
  for (std::thread& thread : adders) thread.join();

  std::string whole_f = opening();
  for (int i = 0; i < rounds; ++i) whole_f += kMenuText;
  EXPECT_TRUE(f.exited && f.status == 0 && f.output == whole_f)
      << (f.timed_out ? "F hung" : "F ended otherwise");
  int failed = 0;
  for (int p = 0; p < 2; ++p) {
    for (const RunResult& run : sessions[p]) {
      SCOPED_TRACE("adding program " + std::to_string(p));
      EXPECT_TRUE(run.exited && run.status == 0) << (run.timed_out ? "hung" : "ended otherwise");
      failed += run.output != added[p];
      EXPECT_EQ(std::string::npos, run.output.find("Unable")) << "an addition gave up";
    }
  }
  EXPECT_EQ(0, failed) << "sessions that did not make every addition";
  EXPECT_EQ("", unpaired(read_file(dir.file("HOURS")), read_file(dir.file("GPTS")), 2));
  std::printf("%d rounds of F beside %zu and %zu sessions of %d additions: %d failed\n", rounds,
              sessions[0].size(), sessions[1].size(), additions, failed);
}

// Option D again and again while another program's option E rewrites GPA
// with texts of two lengths: every D shows one whole text, never an empty
// GPA or a part of one.
TEST(SharedFolder, OptionDShowsAWholeGpaWhileAnotherProgramReports) {
  if (kMsdosProgram) {
    GTEST_SKIP() << "programs at once, which DOS never runs: the lock is unsupported there";
  }
  TempDir dir;
  write_file(dir.file("GPA"), "2.92");
  const int reports = 3000;
  std::string input;
  for (int i = 0; i < reports; ++i) input += i % 2 == 0 ? "e\n10\n4\ne\n" : "e\n35\n12\nc\n";
  std::atomic<bool> reporting{true};
  RunResult reporter;
  std::thread thread([&] {
    RunOptions options;
    options.timeout_seconds = 120;
    reporter = run_gpa(dir.path(), input + "g\n", options);
    reporting = false;
  });
  constexpr int kShowsARun = 20;
  const std::string d_input = std::string(kShowsARun, 'd') + "g\n";
  int shown = 0, runs = 0;
  std::map<std::string, int> texts;
  std::string broken;  // the first screen that is not whole texts
  for (; runs < 2000 && reporting && broken.empty(); ++runs) {
    const RunResult run = run_gpa(dir.path(), d_input);
    std::string_view screen = run.output;
    if (screen.substr(0, opening().size()) != opening()) broken = run.output;
    screen.remove_prefix(std::min(screen.size(), opening().size()));
    for (int i = 0; i < kShowsARun && broken.empty(); ++i) {
      for (const std::string text : {"2.92", "2.5000"}) {
        const std::string expected = "\n" + text + "\n" + kMenuText;
        if (screen.substr(0, expected.size()) == expected) {
          ++texts[text];
          ++shown;
          screen.remove_prefix(expected.size());
          break;
        }
      }
      if (shown != (runs * kShowsARun) + i + 1) broken = screen.substr(0, 40);
    }
  }
  thread.join();
  EXPECT_EQ("", broken) << "not a whole GPA text";
  EXPECT_TRUE(reporter.exited && reporter.status == 0);
  EXPECT_GT(runs, 0);
  std::printf("%d runs of D, %d texts shown (%d of 2.92, %d of 2.5000)\n", runs, shown,
              texts["2.92"], texts["2.5000"]);
}

}  // namespace
}  // namespace gpa::testing
