// Every interruption that the program holds, handed to its handling in each
// window of a change of the files, opened on purpose by the in-memory file
// system right before one of the change's calls: between the two records of
// an addition, during a take-back, between option F's deletions, between
// option E's making of GPA and its lock, its write and its cut, and during
// E's putting back of its old text.
// The interruption takes effect once that change is done, not before: when
// it does, HOURS and GPTS hold as many records and GPA its old text or the
// new one, whole. Outside a change it takes effect at once, and of two, the
// first decides. The process layer's stand-in for the end is in place, so
// that the test's process goes on (the real end, by real signals, is
// tests/platform/posix/interrupted_changes_test.cc).
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/in_process.h"
#include "support/memory_file_system.h"

namespace gpa::testing {
namespace {

using Kind = MemoryFileSystem::Call::Kind;

struct Files {
  std::optional<std::string> hours, gpts, gpa;  // nothing: no file of the name
  bool operator==(const Files&) const = default;
};

std::string shown(const std::optional<std::string>& file) {
  return file ? "\"" + *file + "\"" : "none";
}

void PrintTo(const Files& files, std::ostream* out) {
  *out << "HOURS " << shown(files.hours) << ", GPTS " << shown(files.gpts) << ", GPA "
       << shown(files.gpa);
}

// What the stand-in for the process's end saw: each interruption that took
// effect, and the files at the first.
struct Ended {
  std::vector<int> interruptions;
  Files files;
};
Ended ended;
const MemoryFileSystem* watched = nullptr;

void end_here(int interruption) {
  if (ended.interruptions.empty()) {
    ended.files = {watched->file("HOURS"), watched->file("GPTS"), watched->file("GPA")};
  }
  ended.interruptions.push_back(interruption);
}

// Puts the stand-in in place for as long as this lives.
class EndsWatched {
 public:
  explicit EndsWatched(const MemoryFileSystem& files) {
    ended = {};
    watched = &files;
    end_interruptions_with(end_here);
  }
  ~EndsWatched() {
    end_interruptions_with(nullptr);
    watched = nullptr;
  }
  EndsWatched(const EndsWatched&) = delete;
  EndsWatched& operator=(const EndsWatched&) = delete;
};

// One window: the files before, what is typed, the faults that lead into
// the change, the call of the change right before which the interruption
// comes (the `nth` such call), and the files when it takes effect.
struct Window {
  const char* name;
  Files before;
  const char* typed;
  void (*faults)(MemoryFileSystem&);
  Kind kind;
  const char* call_on;
  int nth;
  Files at_end;
};

// Hands `interruption` over right before the `nth` call of `kind` on
// `name`, and `second` (when set) right after it.
void interrupt_at(MemoryFileSystem& files, Kind kind, const std::string& name, int nth,
                  int interruption, std::optional<int> second = std::nullopt) {
  files.before_call(kind, name, [=](MemoryFileSystem& later) {
    if (nth > 1) {
      interrupt_at(later, kind, name, nth - 1, interruption, second);
      return;
    }
    deliver_interruption(interruption);
    if (second) deliver_interruption(*second);
  });
}

const Window kWindows[] = {
    {"between the two records of an addition",
     {"4 ", "16 ", {}},
     "a\n85\n3\ng\n",
     nullptr,
     Kind::kWrite,
     "GPTS",
     1,
     {"4 3 ", "16 9 ", {}}},
    {"during the take-back of an addition whose GPTS took part of its record",
     {"4 ", "16 ", {}},
     "a\n85\n3\ng\n",
     [](MemoryFileSystem& f) { f.short_write("GPTS", 1); },
     Kind::kCut,
     "HOURS",
     1,
     {"4 ", "16 ", {}}},
    {"between option F's deletions",
     {"4 ", "16 ", "4.00"},
     "f\ng\n",
     nullptr,
     Kind::kRemove,
     "HOURS",
     1,
     {}},
    {"between option E's write over GPA and the cut of its old tail",
     {{}, {}, "2.9167"},
     "e\n9\n3\nc\ng\n",
     nullptr,
     Kind::kCut,
     "GPA",
     1,
     {{}, {}, "3.00"}},
    {"between option E's making of GPA and its lock",
     {},
     "e\n9\n3\nc\ng\n",
     nullptr,
     Kind::kLock,
     "GPA",
     1,
     {{}, {}, "3.00"}},
    {"before option E's write over GPA",
     {{}, {}, "2.9167"},
     "e\n9\n3\nc\ng\n",
     nullptr,
     Kind::kWrite,
     "GPA",
     1,
     {{}, {}, "3.00"}},
    {"while option E puts back the old text that its short write covered",
     {{}, {}, "2.9167"},
     "e\n9\n3\nc\ng\n",
     [](MemoryFileSystem& f) { f.short_write("GPA", 2); },
     Kind::kWrite,
     "GPA",
     2,
     {{}, {}, "2.9167"}},
};

TEST(InterruptedChanges, AnInterruptionInAChangeTakesEffectOnceTheChangeIsDone) {
  ASSERT_FALSE(held_interruption_kinds().empty());
  for (const int interruption : held_interruption_kinds()) {
    for (const Window& window : kWindows) {
      SCOPED_TRACE(std::string(window.name) + ", interruption " + std::to_string(interruption));
      MemoryFileSystem files;
      if (window.before.hours) files.put_file("HOURS", *window.before.hours);
      if (window.before.gpts) files.put_file("GPTS", *window.before.gpts);
      if (window.before.gpa) files.put_file("GPA", *window.before.gpa);
      if (window.faults != nullptr) window.faults(files);
      interrupt_at(files, window.kind, window.call_on, window.nth, interruption);
      const EndsWatched watching(files);
      run_dialogue(window.typed, files);
      EXPECT_EQ(std::vector<int>{interruption}, ended.interruptions);
      EXPECT_EQ(window.at_end, ended.files);
    }
  }
}

// Outside a change, an interruption takes effect at once: here before the
// addition has opened anything, and while D opens GPA.
TEST(InterruptedChanges, AnInterruptionOutsideAChangeTakesEffectAtOnce) {
  for (const int interruption : held_interruption_kinds()) {
    SCOPED_TRACE("interruption " + std::to_string(interruption));
    for (const char* typed : {"a\n85\n3\ng\n", "d\ng\n"}) {
      MemoryFileSystem files;
      files.put_file("GPA", "2.9167");
      interrupt_at(files, Kind::kOpen, typed[0] == 'a' ? "HOURS" : "GPA", 1, interruption);
      const EndsWatched watching(files);
      run_dialogue(typed, files);
      EXPECT_EQ(std::vector<int>{interruption}, ended.interruptions);
      EXPECT_EQ((Files{{}, {}, "2.9167"}), ended.files);
    }
  }
}

// Two interruptions in one change: the first decides, once the change is
// done.
TEST(InterruptedChanges, TheFirstOfTwoInterruptionsDecides) {
  const std::span<const int> kinds = held_interruption_kinds();
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const int first = kinds[i];
    const int second = kinds[(i + 1) % kinds.size()];
    SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
    MemoryFileSystem files;
    interrupt_at(files, Kind::kWrite, "GPTS", 1, first, second);
    const EndsWatched watching(files);
    run_dialogue("a\n85\n3\ng\n", files);
    EXPECT_EQ(std::vector<int>{first}, ended.interruptions);
    EXPECT_EQ((Files{"3 ", "9 ", {}}), ended.files);
  }
}

}  // namespace
}  // namespace gpa::testing
