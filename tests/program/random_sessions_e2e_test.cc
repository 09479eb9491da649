// A few hundred mixed sessions, made by a seeded generator, run against the
// built program, each in a fresh directory: valid and invalid letters,
// numbers in every form the reads take or refuse, junk bytes, CR LF, Ctrl-Z,
// very long lines and a missing last line feed. Whatever is typed, the
// program must end in time with status 0, and the data files must still pair
// up afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/data_files.h"
#include "support/record_check.h"
#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

// splitmix64: the same sessions on every machine and every run.
class Random {
 public:
  // The seed is the whole state, so equal seeds replay the same draws in the same order.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    // The state moves on by a fixed odd step and wraps at 64 bits, which unsigned arithmetic
    // defines. The mixing below works on the copy in `z`, so the state itself stays a plain
    // counter.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // `n` must not be zero. Each call uses up one draw, so adding, dropping or reordering a call
  // changes every draw after it.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool one_in(std::size_t n) { return below(n) == 0; }
  // `N` comes from the array's own type, so a table can grow without a count to keep in step,
  // though a new entry changes which items the same draws pick.
  template <std::size_t N>
  std::string_view pick(const std::string_view (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::uint64_t state_;
};

constexpr std::string_view kLetters[] = {"a", "b", "c", "d", "e", "f", "A",    "B",    "C", "D",
                                         "E", "F", "h", "Z", "1", "?", "\x7f", "\xe9", "g", "G"};
// Some entries stand on either side of a width's limit: 65535 and 65536 for 16 bits, 4294967295
// and 4294967296 for 32. Others stop being a number partway, such as 85abc, or before the first
// digit, such as a lone sign.
constexpr std::string_view kWholeNumbers[] = {"85",
                                              "+85",
                                              "100",
                                              "101",
                                              "0",
                                              "010",
                                              "08",
                                              "0x1F",
                                              "0X1f",
                                              "0x",
                                              "-5",
                                              "-1",
                                              "-32767",
                                              "-32768",
                                              "65535",
                                              "65536",
                                              "4294967295",
                                              "4294967296",
                                              "-4294967295",
                                              "1234567890123456789",
                                              "0000000000000012",
                                              "85.5",
                                              "85abc",
                                              "abc",
                                              "-",
                                              "+",
                                              "3",
                                              "4",
                                              "5",
                                              "0x4",
                                              "04",
                                              "1e2"};
// The exponents straddle the limits of floating point: 1e38 fits an IEEE single and 1e39 does not,
// 1e-39 is below its smallest normal value, and 1e-400 is too small even for a double.
constexpr std::string_view kReals[] = {"35",    "12",     "14.5", ".5",   "5.",
                                       "1e2",   "2.5E-1", "0.1",  "1e",   "1e+-5",
                                       "1,5",   "3.5.2",  "-0",   "1e39", "-1e39",
                                       "1e-39", "1e-400", "-1",   "-.5",  "0",
                                       "abc",   "-",      ".",    "e5",   "123456789012345678901",
                                       "1e20",  "1e38",   "0.01", "+7",   "9e9999999999999999"};
// No entry is empty, so a separator keeps two answers apart. Those without a line feed leave
// several answers on one line.
constexpr std::string_view kSeparators[] = {" ", "\n", "\r\n", "\t", "  \n\n", "\r", "\v\f "};

std::string separator(Random& random) { return std::string(random.pick(kSeparators)); }

std::string junk(Random& random) {
  std::string bytes;
  // One to eight bytes, NUL and line feed among them. No separator follows, so the junk runs
  // straight into the text of the next step.
  for (std::size_t n = 1 + random.below(8); n > 0; --n) {
    char c = static_cast<char>(random.below(256));
    if (c == 26) c = 'x';  // a Ctrl-Z is a step of its own
    bytes += c;
  }
  return bytes;
}

// A line far longer than any buffer of the program, without a line feed.
std::string long_line(Random& random) {
  // Between 70,000 and 199,999 characters.
  const std::size_t size = 70000 + random.below(130000);
  switch (random.below(3)) {
    case 0:
      return std::string(size, ' ');
    case 1: {
      std::string blanks;
      // The index cycles through the five blanks and stops short of the literal's closing NUL.
      for (std::size_t i = 0; i < size; ++i) blanks += " \t\r\v\f"[i % 5];
      return blanks;
    }
    default:
      return std::string(size, '7');
  }
}

// The case labels are weights out of 16: five for a course, three for a GPA, two for a stray
// letter. Steps only append text and don't follow the program's state, so after a refused answer
// the later text may meet another prompt or none.
std::string session(Random& random) {
  std::string typed;
  for (std::size_t steps = 1 + random.below(16); steps > 0; --steps) {
    switch (random.below(16)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4: {  // a course, mostly valid
        typed += random.one_in(2) ? "a" : "A";
        typed += separator(random);
        // Three times in four the grade is drawn from 0 to 100; otherwise it comes from the table,
        // which has refused forms too.
        typed += random.one_in(4) ? std::string(random.pick(kWholeNumbers))
                                  : std::to_string(random.below(101));
        typed += separator(random);
        typed += random.one_in(4) ? std::string(random.pick(kWholeNumbers))
                                  : std::to_string(random.below(5));
        typed += separator(random);
        break;
      }
      case 5:
      case 6:
      case 7: {  // a GPA, mostly valid
        typed += random.one_in(2) ? "e" : "E";
        typed += separator(random);
        typed +=
            random.one_in(4) ? std::string(random.pick(kReals)) : std::to_string(random.below(70));
        typed += separator(random);
        // The usual total of hours starts at 1, so a zero divisor can come only from the table.
        typed += random.one_in(4) ? std::string(random.pick(kReals))
                                  : std::to_string(1 + random.below(20));
        typed += separator(random);
        // Twelve letters and `below(12)`: a letter added to the string needs the bound raised as
        // well, or it is never drawn.
        typed += "abcdeABCDEfg"[random.below(12)];
        typed += separator(random);
        break;
      }
      case 8:
      case 9:
        typed += random.pick(kLetters);
        typed += separator(random);
        break;
      case 10:  // a number where a letter is asked for
        typed += random.one_in(2) ? random.pick(kWholeNumbers) : random.pick(kReals);
        typed += separator(random);
        break;
      case 11:
        typed += junk(random);
        break;
      case 12:
        // Two times in three this step adds nothing, which keeps the very long inputs few. A
        // session can therefore end up empty.
        if (random.one_in(3)) typed += long_line(random);
        break;
      case 13:
        if (random.one_in(3)) {  // the end of the input: nothing after it counts
          typed += '\x1a';
          typed += junk(random);
          typed += "\ng\n";
        }
        break;
      default:
        typed += "bcdf"[random.below(4)];
        typed += "\n";
        break;
    }
  }
  if (random.one_in(3)) typed += "g\n";
  // The draw is made only when a line feed is there to drop. A closing "g\n" becomes "g", and a
  // closing CR LF leaves its CR.
  if (!typed.empty() && typed.back() == '\n' && random.one_in(3)) typed.pop_back();
  return typed;
}

// Cut to 300 bytes because a long line would swamp the failure message; control bytes are printed
// escaped.
std::string printable_start(const std::string& typed) {
  return ::testing::PrintToString(typed.substr(0, 300)) + (typed.size() > 300 ? "..." : "");
}

TEST(RandomSessions, EndInTimeWithStatusZeroAndLeaveTheRecordsPaired) {
  constexpr std::size_t kSessions = 300;
  Random random(20240611);
  std::vector<std::string> inputs;
  // All inputs are made here, on one thread, before any worker starts. Session i is thus the same
  // whatever the number of workers.
  for (std::size_t i = 0; i < kSessions; ++i) inputs.push_back(session(random));
  std::vector<std::unique_ptr<TempDir>> dirs;
  // The directories outlive the runs, since the checks at the end read the files in them.
  for (std::size_t i = 0; i < kSessions; ++i) dirs.push_back(std::make_unique<TempDir>());

  // Sized in advance, so that each worker assigns to elements of its own and nothing is moved
  // meanwhile; no lock is needed.
  std::vector<RunResult> results(kSessions);
  RunOptions options;
  options.timeout_seconds = 10;
  // `hardware_concurrency` may return 0 when the number is unknown; the clamp then gives two
  // workers.
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      // Worker w takes every `workers`-th session: with 8 workers, worker 3 runs 3, 11, 19 and so
      // on, and no two share one.
      for (std::size_t i = w; i < kSessions; i += workers)
        results[i] = run_gpa(dirs[i]->path(), inputs[i], options);
    });
  }
  for (std::thread& t : threads) t.join();

  std::size_t with_records = 0, with_gpa = 0;
  for (std::size_t i = 0; i < kSessions; ++i) {
    SCOPED_TRACE("session " + std::to_string(i) + " in " + dirs[i]->path() + ", typed " +
                 printable_start(inputs[i]));
    const RunResult& run = results[i];
    expect_clean_end(run);
    EXPECT_EQ(opening(), run.output.substr(0, opening().size()));
    EXPECT_TRUE(ends_as_a_run_can(run.output))
        << "the screen ends with "
        << ::testing::PrintToString(
               run.output.substr(run.output.size() - std::min<std::size_t>(60, run.output.size())));
    EXPECT_EQ("",
              broken_records(read_file(dirs[i]->file("HOURS")), read_file(dirs[i]->file("GPTS")),
                             read_file(dirs[i]->file("GPA")), run.output));
    // A missing file counts as an empty one.
    if (read_file(dirs[i]->file("HOURS")).value_or("") != "") ++with_records;
    if (read_file(dirs[i]->file("GPA")).value_or("") != "") ++with_gpa;
  }
  // The sessions reach the records at all: enough of them add courses and
  // save a GPA for the checks above to mean something.
  EXPECT_GE(with_records, kSessions / 10);
  // With 300 sessions the floors are 30 with records and 15 with a GPA. A changed table, weight or
  // seed gives other sessions and can move both counts.
  EXPECT_GE(with_gpa, kSessions / 20);
}

}  // namespace
}  // namespace gpa::testing
