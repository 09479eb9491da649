// The program ended by a signal at a random moment of a long run of
// additions, of additions each followed by option F, or of reports: the
// signals that end it by default (Ctrl-C, kill, a closed terminal, Ctrl-\)
// still end it, but never between the two records of an addition, among the
// deletions of F or in a report's rewriting of GPA. Afterwards HOURS and GPTS
// always pair up, every addition the screen showed as made is there, and GPA
// holds a whole text. (Every signal in every window, opened on purpose, is
// tests/platform/posix/interrupted_changes_test.cc.) The Windows build,
// under wine, gets the console's Ctrl-C event this way.
//
// The number of runs for each signal is GPA_INTERRUPTED_RUNS in the
// environment; the default takes a few seconds.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/record_check.h"
#include "support/run_gpa.h"
#include "support/screens.h"
#include "support/temp_dir.h"

namespace gpa::testing {
namespace {

constexpr int kAdditions = 3000;

// The signals sent. Under wine SIGINT is the console's Ctrl-C event, which
// the Windows build holds as the others are held on POSIX; the other signals
// end wine's process as wine decides, out of the program's reach as SIGKILL
// is.
std::vector<int> interruptions() {
  if (kWindowsProgram) return {SIGINT};
  return {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
}

// Whether `run` ended as `signal` ends the program. Under wine the console's
// Ctrl-C ends it with status 0 (wine's own handler) or, when it came during
// a change of the files, with the status that Windows gives it,
// 0xC000013A, of which wine hands on the low byte; a signal that came before
// wine was under way ends the launcher itself, before a word was shown.
bool ended_by(const RunResult& run, int signal) {
  if (!kWindowsProgram) return run.signal == signal;
  return (run.exited && (run.status == 0 || run.status == 0x3A)) ||
         (run.signal == signal && run.output.empty());
}

int runs_per_signal() {
  int runs = 40;
  if (const char* asked = std::getenv("GPA_INTERRUPTED_RUNS")) runs = std::atoi(asked);
  return runs > 0 ? runs : 1;
}

// How many times `piece` stands in `text`.
std::size_t count(std::string_view text, std::string_view piece) {
  std::size_t found = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + piece.size())) {
    ++found;
  }
  return found;
}

// How many records a file of records holds (one space after each).
std::size_t records_in(const std::optional<std::string>& file) {
  return file ? count(*file, " ") : 0;
}

struct Interrupted {
  int signal;
  int after_us;
  RunResult run;
  std::optional<std::string> hours, points, gpa;
};

// Runs the program on `typed` in a fresh folder of its own (GPA holding
// `gpa_before`, when given) for each of `runs` runs a signal, each sent at a
// random moment up to `latest_us` after the start; four runs at a time.
std::vector<Interrupted> interrupted_runs(const std::string& typed, int runs, int latest_us,
                                          const char* gpa_before = nullptr) {
  std::random_device seed;
  const unsigned first_seed = seed();
  std::printf("seed %u\n", first_seed);
  std::mt19937 random(first_seed);
  std::uniform_int_distribution<int> moment(500, latest_us);
  std::vector<Interrupted> done;
  for (const int signal : interruptions()) {
    for (int i = 0; i < runs; ++i) done.push_back({signal, moment(random), {}, {}, {}, {}});
  }
  std::mutex next_lock;
  std::size_t next = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (;;) {
        std::size_t mine;
        {
          const std::lock_guard<std::mutex> hold(next_lock);
          if (next == done.size()) return;
          mine = next++;
        }
        Interrupted& run = done[mine];
        const TempDir dir;
        if (gpa_before != nullptr) write_file(dir.file("GPA"), gpa_before);
        RunOptions options;
        options.signal = run.signal;
        options.signal_after_us = run.after_us;
        options.timeout_seconds = 60;
        // SIGQUIT's default action dumps a core.
        options.limits = {{RLIMIT_CORE, 0}};
        run.run = run_gpa(dir.path(), typed, options);
        run.hours = read_file(dir.file("HOURS"));
        run.points = read_file(dir.file("GPTS"));
        run.gpa = read_file(dir.file("GPA"));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  return done;
}

// A run ends by its signal, or by itself when the signal came too late, and
// leaves the records paired.
void expect_ended_and_paired(const Interrupted& run, const std::string& whole_screen) {
  SCOPED_TRACE("signal " + std::to_string(run.signal) + " after " + std::to_string(run.after_us) +
               " us");
  EXPECT_FALSE(run.run.timed_out);
  const bool by_the_signal = ended_by(run.run, run.signal);
  const bool to_the_end = run.run.exited && run.run.status == 0 && run.run.output == whole_screen;
  EXPECT_TRUE(by_the_signal || to_the_end) << run.run.signal << " " << run.run.status;
  EXPECT_EQ("", broken_records(run.hours, run.points, run.gpa, run.run.output));
}

TEST(Interruptions, ASignalDuringAdditionsEndsTheProgramWithTheRecordsPaired) {
  if (kMsdosProgram) GTEST_SKIP() << "a signal to the program: " << kDosboxInTheWay;
  if (kWebProgram) GTEST_SKIP() << "a signal to the program: " << kBrowserInTheWay;
  std::string typed;
  for (int i = 0; i < kAdditions; ++i) typed += "a\n95\n" + std::to_string(i % 4 + 1) + "\n";
  typed += "g\n";
  const std::string made = "Input hours " + std::string(kMenu);
  std::string whole_screen = opening();
  for (int i = 0; i < kAdditions; ++i) whole_screen += "\nInput grade " + made;
  // The run of additions takes some 40 ms here, 800 ms under wine: the
  // signals fall all over it and past its end.
  const int latest_us = kWindowsProgram ? 900'000 : 60'000;
  const std::vector<Interrupted> runs = interrupted_runs(typed, runs_per_signal(), latest_us);
  int cut_short = 0;
  for (const Interrupted& run : runs) {
    expect_ended_and_paired(run, whole_screen);
    cut_short += run.run.output != whole_screen;
    // Every addition shown as made is there; the one under way may be too,
    // its menu not yet shown.
    const std::size_t shown = count(run.run.output, made);
    const std::size_t stored = records_in(run.hours);
    EXPECT_TRUE(stored == shown || stored == shown + 1) << shown << " shown, " << stored;
  }
  std::printf("%d of %zu runs cut short by their signal\n", cut_short, runs.size());
}

TEST(Interruptions, ASignalDuringOptionFNeverLeavesHoursWithoutGpts) {
  if (kMsdosProgram) GTEST_SKIP() << "a signal to the program: " << kDosboxInTheWay;
  if (kWebProgram) GTEST_SKIP() << "a signal to the program: " << kBrowserInTheWay;
  std::string typed;
  for (int i = 0; i < kAdditions; ++i) typed += "a\n95\n" + std::to_string(i % 4 + 1) + "\nf\n";
  typed += "g\n";
  std::string whole_screen = opening();
  for (int i = 0; i < kAdditions; ++i) {
    whole_screen += "\nInput grade Input hours " + std::string(kMenu) + std::string(kMenu);
  }
  // Some 200 ms here, 2.3 s under wine.
  const int latest_us = kWindowsProgram ? 2'500'000 : 250'000;
  const std::vector<Interrupted> runs = interrupted_runs(typed, runs_per_signal(), latest_us);
  int cut_short = 0;
  for (const Interrupted& run : runs) {
    expect_ended_and_paired(run, whole_screen);
    cut_short += run.run.output != whole_screen;
    // After F and before the next addition there are no records; after an
    // addition, its own pair.
    EXPECT_LE(records_in(run.hours), 1u);
  }
  std::printf("%d of %zu runs cut short by their signal\n", cut_short, runs.size());
}

// Reports one after another, each rewriting GPA with a text of the other
// length, ended by a signal at a random moment: GPA always holds one of the
// two texts whole, never an empty one or a mix.
TEST(Interruptions, ASignalDuringReportsLeavesGpaWithOneWholeText) {
  if (kMsdosProgram) GTEST_SKIP() << "a signal to the program: " << kDosboxInTheWay;
  constexpr int kReports = 3000;
  std::string typed;
  for (int i = 0; i < kReports; ++i) typed += i % 2 == 0 ? "e\n10\n4\ne\n" : "e\n35\n12\nc\n";
  typed += "g\n";
  // Some 60 ms here, about 1.5 s under wine.
  const int latest_us = kWindowsProgram ? 1'800'000 : 80'000;
  const std::vector<Interrupted> runs =
      interrupted_runs(typed, runs_per_signal(), latest_us, "2.92");
  int cut_short = 0;
  for (const Interrupted& run : runs) {
    SCOPED_TRACE("signal " + std::to_string(run.signal) + " after " + std::to_string(run.after_us) +
                 " us");
    EXPECT_FALSE(run.run.timed_out);
    EXPECT_TRUE(ended_by(run.run, run.signal) || (run.run.exited && run.run.status == 0));
    cut_short += !run.run.exited || run.run.status != 0;
    EXPECT_TRUE(run.gpa == "2.5000" || run.gpa == "2.92") << (run.gpa ? *run.gpa : "no GPA");
  }
  std::printf("%d of %zu runs cut short by their signal\n", cut_short, runs.size());
}

}  // namespace
}  // namespace gpa::testing
