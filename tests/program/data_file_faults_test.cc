// Every option that touches a data file, against the faults a file system
// can show: an open refused, an existing file refused in a mode (its content
// must stay), a write that stores part of its bytes or none, a failed close,
// a refused deletion, a lock that never comes; and against what another
// program does to the files meanwhile. The dialogue runs in this process on an in-memory file
// system; each row gives the exact screen and the exact files afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/world.h"
#include "records/data_file.h"
#include "records/hours_lock.h"
#include "support/fake_clock.h"
#include "support/in_process.h"
#include "support/memory_file_system.h"
#include "support/screens.h"

namespace gpa::testing {
namespace {

using Mode = data_file_mode;
using Setup = std::function<void(MemoryFileSystem&)>;
// The same, for use inside a test's body, where Setup is GoogleTest's.
using Faults = Setup;

const std::string kMenuText(kMenu);
const std::string kPlacesText(kPlacesMenu);
const std::string kAdd = "\nInput grade Input hours ";
const std::string kTotals = "\nInput total grade point value Input total hours ";
const std::string kNoHours = "\nUnable to create hours data file\n";
const std::string kNoPoints = "\nUnable to create grade points data file\n";

// What option F of another program does.
void delete_all(MemoryFileSystem& files) {
  for (const char* name : {"GPTS", "HOURS", "GPA"}) files.remove(name);
}

// Another program opens `name` in `mode` right before this one's next call
// of `kind` on `at`, and closes it right before this one's next deletion of
// `until`.
void hold_open_until(MemoryFileSystem& files, const char* name, data_file_mode mode,
                     MemoryFileSystem::Call::Kind kind, const char* at, const char* until) {
  files.before_call(kind, at, [=](MemoryFileSystem& o) {
    const FileHandle held = o.open(name, mode).file;
    o.before_call(MemoryFileSystem::Call::kRemove, until,
                  [held](MemoryFileSystem& later) { later.close(held); });
  });
}

struct Files {
  std::optional<std::string> hours, gpts, gpa;  // nothing: no file of the name
};

struct Case {
  const char* row;
  Files before;
  Setup faults;
  const char* typed;
  std::string screen;
  Files after;
  int most_open;        // data files open at once, at most
  int others_open = 0;  // of them, those another program keeps open to the end
};

void check(const Case& c) {
  SCOPED_TRACE(c.row);
  MemoryFileSystem files;
  if (c.before.hours) files.put_file("HOURS", *c.before.hours);
  if (c.before.gpts) files.put_file("GPTS", *c.before.gpts);
  if (c.before.gpa) files.put_file("GPA", *c.before.gpa);
  if (c.faults) c.faults(files);

  const Dialogue dialogue = run_dialogue(c.typed, files);

  EXPECT_EQ(c.screen, dialogue.screen);
  EXPECT_EQ(c.after.hours, files.file("HOURS"));
  EXPECT_EQ(c.after.gpts, files.file("GPTS"));
  EXPECT_EQ(c.after.gpa, files.file("GPA"));
  // No data file is open while the program waits for the keyboard, nor when
  // it ends: a stream still open then would lose what it holds.
  for (const int open : dialogue.open_at_flushes) EXPECT_LE(open, c.others_open);
  EXPECT_EQ(c.others_open, dialogue.open_at_end);
  EXPECT_LE(files.most_open(), c.most_open);
}

TEST(DataFileFaults, OptionAAddsBothRecordsOrNeither) {
  const Case kCases[] = {
      {"no fault",
       {"3 ", "9 ", {}},
       nullptr,
       "a\n92\n4\ng\n",
       opening() + kAdd + kMenuText,
       {"3 4 ", "9 16 ", {}},
       2},
      {"HOURS refuses append, GPTS missing",
       {"3 ", {}, {}},
       [](MemoryFileSystem& f) { f.refuse_mode("HOURS", Mode::append); },
       "a\n85\n3\ng\n",
       opening() + kAdd + kNoHours,
       {"3 ", {}, {}},
       1},
      {"HOURS cannot be created",
       {},
       [](MemoryFileSystem& f) { f.refuse_open("HOURS", Mode::append); },
       "a\n85\n3\n",
       opening() + kAdd + kNoHours,
       {},
       1},
      {"GPTS refuses append",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) { f.refuse_mode("GPTS", Mode::append); },
       "a\n85\n3\ng\n",
       opening() + kAdd + kNoPoints,
       {"3 ", "9 ", {}},
       2},
      {"GPTS refuses append, HOURS ending with a Ctrl-Z byte",
       {"3 \x1a", "9 ", "2.50"},
       [](MemoryFileSystem& f) { f.refuse_mode("GPTS", Mode::append); },
       "a\n92\n4\ng\n",
       opening() + kAdd + kNoPoints,
       {"3 \x1a", "9 ", "2.50"},
       2},
      {"HOURS a directory",
       {{}, "9 16 ", "2.50"},
       [](MemoryFileSystem& f) { f.put_directory("HOURS"); },
       "a\n85\n3\ng\n",
       opening() + kAdd + kNoHours,
       {{}, "9 16 ", "2.50"},
       1},
      {"GPTS cannot be created, HOURS made empty",
       {},
       [](MemoryFileSystem& f) { f.refuse_open("GPTS", Mode::append); },
       "a\n85\n3\n",
       opening() + kAdd + kNoPoints,
       {"", {}, {}},
       2},
      {"HOURS takes none of its record",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) { f.short_write("HOURS", 0); },
       "a\n85\n3\ng\n",
       opening() + kAdd + kNoHours,
       {"3 ", "9 ", {}},
       2},
      {"HOURS takes part of its record",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) { f.short_write("HOURS", 1); },
       "a\n85\n3\ng\n",
       opening() + kAdd + kNoHours,
       {"3 ", "9 ", {}},
       2},
      // A file that takes part of a record and then refuses the cut keeps that
      // part; the course is still not recorded in the other file.
      {"HOURS takes part of its record and refuses the cut",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) {
         f.short_write("HOURS", 1);
         f.refuse_cut("HOURS");
       },
       "a\n85\n3\ng\n",
       opening() + kAdd + kNoHours,
       {"3 3", "9 ", {}},
       2},
      {"GPTS takes none of its record",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) { f.short_write("GPTS", 0); },
       "a\n92\n4\ng\n",
       opening() + kAdd + kNoPoints,
       {"3 ", "9 ", {}},
       2},
      {"GPTS takes part of its record",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) { f.short_write("GPTS", 2); },
       "a\n92\n4\ng\n",
       opening() + kAdd + kNoPoints,
       {"3 ", "9 ", {}},
       2},
      {"the second addition's GPTS record is cut short",
       {},
       [](MemoryFileSystem& f) { f.short_write("GPTS", 1, 2); },
       "a\n85\n3\na\n92\n4\na\n0\n0\n",
       opening() + kAdd + kMenuText + kAdd + kNoPoints,
       {"3 ", "9 ", {}},
       2},
      // Another program that writes HOURS without the lock: the take-back
      // cuts nothing that is not this addition's own, and never makes the
      // file longer.
      {"GPTS takes none of its record, another record after ours in HOURS",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) {
         f.short_write("GPTS", 0);
         f.before_call(MemoryFileSystem::Call::kWrite, "GPTS",
                       [](MemoryFileSystem& o) { o.change_file("HOURS", "3 3 4 "); });
       },
       "a\n85\n3\ng\n",
       opening() + kAdd + kNoPoints,
       {"3 3 4 ", "9 ", {}},
       2},
      {"GPTS takes none of its record, HOURS cut shorter than our end",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) {
         f.short_write("GPTS", 0);
         f.before_call(MemoryFileSystem::Call::kWrite, "GPTS",
                       [](MemoryFileSystem& o) { o.change_file("HOURS", "1"); });
       },
       "a\n85\n3\ng\n",
       opening() + kAdd + kNoPoints,
       {"1", "9 ", {}},
       2},
      {"another program holds the lock of HOURS for ever",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) { f.hold_lock("HOURS"); },
       "a\n85\n3\ng\n",
       opening() + kAdd + kNoHours,
       {"3 ", "9 ", {}},
       2},
      // Another program's option F deletes the three files while this
      // addition waits for the lock, or between its two opens: the locked
      // HOURS has no name any more, and the records go to the files that the
      // names now give, both of them.
      {"F of another program while the lock is waited for",
       {"4 ", "16 ", "3.00"},
       [](MemoryFileSystem& f) {
         f.before_call(MemoryFileSystem::Call::kLock, "HOURS", delete_all);
       },
       "a\n85\n3\ng\n",
       opening() + kAdd + kMenuText,
       {"3 ", "9 ", {}},
       2},
      {"F of another program between the two opens",
       {"4 ", "16 ", "3.00"},
       [](MemoryFileSystem& f) {
         f.before_call(MemoryFileSystem::Call::kOpen, "GPTS", delete_all);
       },
       "a\n85\n3\ng\n",
       opening() + kAdd + kMenuText,
       {"3 ", "9 ", {}},
       2},
      {"a file system without locks: written all the same",
       {"4 ", "16 ", {}},
       [](MemoryFileSystem& f) { f.have_no_locks(); },
       "a\n85\n3\ng\n",
       opening() + kAdd + kMenuText,
       {"4 3 ", "16 9 ", {}},
       2},
      // Another program deletes HOURS right before every lock: the HOURS
      // locked has never a name, and the addition gives up after its tries.
      {"HOURS deleted under every lock",
       {"4 ", "16 ", "3.00"},
       [](MemoryFileSystem& f) {
         f.before_every_call(MemoryFileSystem::Call::kLock, "HOURS",
                             [](MemoryFileSystem& o) { o.remove("HOURS"); });
       },
       "a\n85\n3\ng\n",
       opening() + kAdd + kNoHours,
       {{}, "16 ", "3.00"},
       2},
      // A disk that tells ahead how much it takes (DOS's): an addition whose
      // records do not both fit writes neither, and shows the message of the
      // first that does not. The records here are "4 " and "16 ".
      {"room for neither record",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) { f.tell_room(1); },
       "a\n92\n4\ng\n",
       opening() + kAdd + kNoHours,
       {"3 ", "9 ", {}},
       2},
      {"room for the hours record only",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) { f.tell_room(4); },
       "a\n92\n4\ng\n",
       opening() + kAdd + kNoPoints,
       {"3 ", "9 ", {}},
       2},
      {"room for both records, to the byte",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) { f.tell_room(5); },
       "a\n92\n4\ng\n",
       opening() + kAdd + kMenuText,
       {"3 4 ", "9 16 ", {}},
       2},
      {"room for neither record, both files missing",
       {},
       [](MemoryFileSystem& f) { f.tell_room(0); },
       "a\n92\n4\ng\n",
       opening() + kAdd + kNoHours,
       {"", "", {}},
       2},
      // A close that reports an error comes after the whole record was taken.
      {"closing HOURS fails",
       {},
       [](MemoryFileSystem& f) { f.fail_close("HOURS"); },
       "a\n85\n3\nc\ng\n",
       opening() + kAdd + kMenuText + "\nHours\n\n3 \n" + kMenuText,
       {"3 ", "9 ", {}},
       2},
  };
  for (const Case& c : kCases) check(c);
}

TEST(DataFileFaults, ListingsShowWhatCanBeReadAndChangeNothing) {
  const Case kCases[] = {
      {"B: GPTS refuses reading",
       {"3 ", "9 ", {}},
       [](MemoryFileSystem& f) { f.refuse_mode("GPTS", Mode::read_or_create); },
       "b\ng\n",
       opening() + "\nGrade Points\n\n\n" + kMenuText,
       {"3 ", "9 ", {}},
       1},
      {"B: GPTS a directory, twice",
       {"3 ", {}, {}},
       [](MemoryFileSystem& f) { f.put_directory("GPTS"); },
       "b\nb\ng\n",
       opening() + "\nGrade Points\n\n\n" + kMenuText + "\nGrade Points\n\n\n" + kMenuText,
       {"3 ", {}, {}},
       1},
      {"C: HOURS cannot be created",
       {},
       [](MemoryFileSystem& f) { f.refuse_open("HOURS", Mode::read_or_create); },
       "c\nc\ng\n",
       opening() + "\nHours\n\n\n" + kMenuText + "\nHours\n\n\n" + kMenuText,
       {"", {}, {}},
       1},
      {"D: GPA refuses reading",
       {{}, {}, "3.00"},
       [](MemoryFileSystem& f) { f.refuse_mode("GPA", Mode::read_existing); },
       "d\ng\n",
       opening() + "\nUnable to open GPA data file\n",
       {{}, {}, "3.00"},
       1},
      {"D: GPA missing",
       {},
       nullptr,
       "d\ng\n",
       opening() + "\nUnable to open GPA data file\n",
       {},
       1},
      // D reads GPA under its shared lock, which a report's lock keeps out.
      {"D: another program's report holds the lock of GPA for ever",
       {{}, {}, "3.00"},
       [](MemoryFileSystem& f) { f.hold_lock("GPA"); },
       "d\ng\n",
       opening() + "\nUnable to open GPA data file\n",
       {{}, {}, "3.00"},
       1},
      {"D: GPA deleted and made again while its lock is waited for",
       {{}, {}, "3.00"},
       [](MemoryFileSystem& f) {
         f.before_call(MemoryFileSystem::Call::kLock, "GPA", [](MemoryFileSystem& o) {
           o.remove("GPA");
           o.put_file("GPA", "2.50");
         });
       },
       "d\ng\n",
       opening() + "\n2.50\n" + kMenuText,
       {{}, {}, "2.50"},
       1},
  };
  for (const Case& c : kCases) check(c);
}

// Option E shows its report whatever the file system does, and leaves GPA
// holding its old text whole or the new one, 3.00, never an empty or a mixed
// one: a write that stores part of the text has the old bytes it covered put
// back, a tail that cannot be cut the same, a disk that tells ahead it has
// no room gets no write at all.
TEST(DataFileFaults, OptionELeavesTheOldGpaOrTheNewOneWhole) {
  const std::string report = opening() + kTotals + kPlacesText + "\nGPA is 3.00\n" + kMenuText;
  const std::string typed = "e\n9\n3\nc\ng\n";
  // Longer than the stream's buffer, which holds what the text is written
  // over.
  const std::string long_gpa(DataFileStream::kBufferSize + 88, '7');
  const Case kCases[] = {
      {"GPA refuses writing: its content stays",
       {{}, {}, "2.50"},
       [](MemoryFileSystem& f) { f.refuse_mode("GPA", Mode::replace); },
       typed.c_str(),
       report,
       {{}, {}, "2.50"},
       1},
      {"GPA cannot be created",
       {},
       [](MemoryFileSystem& f) { f.refuse_open("GPA", Mode::replace); },
       typed.c_str(),
       report,
       {},
       1},
      {"GPA as long as the text, which it takes in part",
       {{}, {}, "2.50"},
       [](MemoryFileSystem& f) { f.short_write("GPA", 2); },
       typed.c_str(),
       report,
       {{}, {}, "2.50"},
       1},
      {"GPA takes none of the text",
       {{}, {}, "2.50"},
       [](MemoryFileSystem& f) { f.short_write("GPA", 0); },
       typed.c_str(),
       report,
       {{}, {}, "2.50"},
       1},
      {"GPA longer than the text, which it takes in part",
       {{}, {}, "2.9167"},
       [](MemoryFileSystem& f) { f.short_write("GPA", 3); },
       typed.c_str(),
       report,
       {{}, {}, "2.9167"},
       1},
      {"GPA shorter than the text, which it takes in part, past the old end",
       {{}, {}, "3"},
       [](MemoryFileSystem& f) { f.short_write("GPA", 3); },
       typed.c_str(),
       report,
       {{}, {}, "3"},
       1},
      {"GPA longer than the stream's buffer, takes the text in part",
       {{}, {}, long_gpa},
       [](MemoryFileSystem& f) { f.short_write("GPA", 2); },
       typed.c_str(),
       report,
       {{}, {}, long_gpa},
       1},
      {"GPA longer than the stream's buffer, takes the text",
       {{}, {}, long_gpa},
       {},
       typed.c_str(),
       report,
       {{}, {}, "3.00"},
       1},
      {"GPA longer than the text refuses every cut: the old text is put back",
       {{}, {}, "2.5000"},
       [](MemoryFileSystem& f) { f.refuse_cut("GPA"); },
       typed.c_str(),
       report,
       {{}, {}, "2.5000"},
       1},
      {"GPA longer than the stream's buffer refuses every cut",
       {{}, {}, long_gpa},
       [](MemoryFileSystem& f) { f.refuse_cut("GPA"); },
       typed.c_str(),
       report,
       {{}, {}, long_gpa},
       1},
      {"GPA shorter than the text refuses every cut: none is needed",
       {{}, {}, "3"},
       [](MemoryFileSystem& f) { f.refuse_cut("GPA"); },
       typed.c_str(),
       report,
       {{}, {}, "3.00"},
       1},
      // A file that cuts to nothing only: the tail's cut counts as refused.
      {"GPA cuts to nothing only: the old text is put back",
       {{}, {}, "2.5000"},
       [](MemoryFileSystem& f) { f.cut_to_nothing_only("GPA"); },
       typed.c_str(),
       report,
       {{}, {}, "2.5000"},
       1},
      // The disk tells ahead how much room it has.
      {"no room told for the three bytes GPA grows by: nothing is written",
       {{}, {}, "3"},
       [](MemoryFileSystem& f) { f.tell_room(2); },
       typed.c_str(),
       report,
       {{}, {}, "3"},
       1},
      {"no room told, and GPA does not grow",
       {{}, {}, "2.5000"},
       [](MemoryFileSystem& f) { f.tell_room(0); },
       typed.c_str(),
       report,
       {{}, {}, "3.00"},
       1},
      {"no room told, GPA missing: none is left",
       {},
       [](MemoryFileSystem& f) { f.tell_room(0); },
       typed.c_str(),
       report,
       {},
       1},
      // Where there was no GPA, a report that stores none of its text, or
      // part of it, leaves none, with locks or without them.
      {"GPA missing, takes none of the text: none is left",
       {},
       [](MemoryFileSystem& f) { f.short_write("GPA", 0); },
       typed.c_str(),
       report,
       {},
       1},
      {"GPA missing, takes part of the text: none is left",
       {},
       [](MemoryFileSystem& f) { f.short_write("GPA", 2); },
       "e\n9\n3\nc\nd\ng\n",
       report + "\nUnable to open GPA data file\n",
       {},
       1},
      {"a file system without locks, GPA missing, takes part of the text: none is left",
       {},
       [](MemoryFileSystem& f) {
         f.have_no_locks();
         f.short_write("GPA", 2);
       },
       typed.c_str(),
       report,
       {},
       1},
      {"GPA empty, takes none of the text: it stays",
       {{}, {}, ""},
       [](MemoryFileSystem& f) { f.short_write("GPA", 0); },
       typed.c_str(),
       report,
       {{}, {}, ""},
       1},
      {"another program holds the lock of GPA for ever",
       {{}, {}, "2.50"},
       [](MemoryFileSystem& f) { f.hold_lock("GPA"); },
       typed.c_str(),
       report,
       {{}, {}, "2.50"},
       1},
      // The GPA it opened has lost its name: the text would be lost with it,
      // and the one the name gives now was not the one locked.
      {"GPA deleted and made again while its lock is waited for: neither is written",
       {{}, {}, "2.50"},
       [](MemoryFileSystem& f) {
         f.before_call(MemoryFileSystem::Call::kLock, "GPA", [](MemoryFileSystem& o) {
           o.remove("GPA");
           o.put_file("GPA", "2.9167");
         });
       },
       typed.c_str(),
       report,
       {{}, {}, "2.9167"},
       1},
      {"a file system without locks: GPA is written all the same",
       {{}, {}, "2.5000"},
       [](MemoryFileSystem& f) { f.have_no_locks(); },
       typed.c_str(),
       report,
       {{}, {}, "3.00"},
       1},
      {"closing GPA fails",
       {},
       [](MemoryFileSystem& f) { f.fail_close("GPA"); },
       "e\n9\n3\nc\nd\ng\n",
       report + "\n3.00\n" + kMenuText,
       {{}, {}, "3.00"},
       1},
      // GPA the same file as HOURS or GPTS: the report is not saved, and
      // neither file changes.
      {"GPA a second name of HOURS",
       {"3 4 ", "9 16 ", {}},
       [](MemoryFileSystem& f) { f.put_link("GPA", "HOURS"); },
       typed.c_str(),
       report,
       {"3 4 ", "9 16 ", "3 4 "},
       1},
      {"GPA a symbolic link to GPTS",
       {"3 4 ", "9 16 ", {}},
       [](MemoryFileSystem& f) { f.put_symbolic_link("GPA", "GPTS"); },
       typed.c_str(),
       report,
       {"3 4 ", "9 16 ", "9 16 "},
       1},
      // A disk that tells ahead how much it takes (DOS's): GPA holds the text
      // "3.00" from its start, so it needs room for what the text has beyond
      // GPA's length; without it GPA is left as it was.
      {"no room: a missing GPA stays missing",
       {},
       [](MemoryFileSystem& f) { f.tell_room(0); },
       "e\n9\n3\nc\nd\ng\n",
       report + "\nUnable to open GPA data file\n",
       {},
       1},
      {"no room: an empty GPA stays empty",
       {{}, {}, ""},
       [](MemoryFileSystem& f) { f.tell_room(3); },
       "e\n9\n3\nc\ng\n",
       report,
       {{}, {}, ""},
       1},
      {"no room for the byte beyond GPA's length: its content stays",
       {{}, {}, "2.5"},
       [](MemoryFileSystem& f) { f.tell_room(0); },
       "e\n9\n3\nc\ng\n",
       report,
       {{}, {}, "2.5"},
       1},
      {"room for the byte beyond GPA's length: the text is saved",
       {{}, {}, "2.5"},
       [](MemoryFileSystem& f) { f.tell_room(1); },
       "e\n9\n3\nc\ng\n",
       report,
       {{}, {}, "3.00"},
       1},
      {"room for none beyond a longer GPA: the text is saved",
       {{}, {}, "2.5000"},
       [](MemoryFileSystem& f) { f.tell_room(0); },
       "e\n9\n3\nc\ng\n",
       report,
       {{}, {}, "3.00"},
       1},
  };
  for (const Case& c : kCases) check(c);
}

TEST(DataFileFaults, OptionFPassesOverEveryRefusedDeletion) {
  const Files all = {"3 ", "9 ", "3.00"};
  const Case kCases[] = {
      {"GPTS refused",
       all,
       [](MemoryFileSystem& f) { f.refuse_remove("GPTS"); },
       "f\ng\n",
       opening() + kMenuText,
       {{}, "9 ", {}},
       1},
      {"HOURS refused",
       all,
       [](MemoryFileSystem& f) { f.refuse_remove("HOURS"); },
       "f\ng\n",
       opening() + kMenuText,
       {"3 ", {}, {}},
       1},
      {"every deletion refused", all,
       [](MemoryFileSystem& f) {
         for (const char* name : {"GPTS", "HOURS", "GPA"}) f.refuse_remove(name);
       },
       "f\ng\n", opening() + kMenuText, all, 1},
      // HOURS is made for the lock, and deleted with the others.
      {"nothing there", {}, nullptr, "f\ng\n", opening() + kMenuText, {}, 1},
      // No addition can open such a HOURS either: no lock is needed.
      {"HOURS refuses append: deleted without the lock",
       all,
       [](MemoryFileSystem& f) {
         f.refuse_mode("HOURS", Mode::append);
         f.refuse_mode("HOURS", Mode::to_delete);
       },
       "f\ng\n",
       opening() + kMenuText,
       {},
       0},
      {"another program holds the lock of HOURS for ever: nothing is deleted", all,
       [](MemoryFileSystem& f) { f.hold_lock("HOURS"); }, "f\ng\n", opening() + kMenuText, all, 1},
      {"a file system without locks: all deleted",
       all,
       [](MemoryFileSystem& f) { f.have_no_locks(); },
       "f\ng\n",
       opening() + kMenuText,
       {},
       1},
      {"HOURS deleted under every lock: nothing more is deleted",
       all,
       [](MemoryFileSystem& f) {
         f.before_every_call(MemoryFileSystem::Call::kLock, "HOURS",
                             [](MemoryFileSystem& o) { o.remove("HOURS"); });
       },
       "f\ng\n",
       opening() + kMenuText,
       {{}, "9 ", "3.00"},
       1},
      // On Windows an open file cannot be deleted while another program
      // holds it open: a GPTS that a listing keeps open keeps HOURS too.
      {"as on Windows: another program holds GPTS open all the wait",
       all,
       [](MemoryFileSystem& f) {
         f.as_on_windows();
         hold_open_until(f, "GPTS", Mode::read_or_create, MemoryFileSystem::Call::kRemove, "GPTS",
                         "GPA");
       },
       "f\ng\n",
       opening() + kMenuText,
       {"3 ", "9 ", {}},
       2},
      // HOURS, which option F holds while it deletes, kept out all the wait:
      // nothing is deleted, as when another program holds the lock.
      {"as on Windows: another program holds HOURS open all the wait", all,
       [](MemoryFileSystem& f) {
         f.as_on_windows();
         hold_open_until(f, "HOURS", Mode::append, MemoryFileSystem::Call::kOpen, "HOURS", "GPA");
       },
       "f\ng\n", opening() + kMenuText, all, 1, 1},
      // The HOURS it locked is gone, and a new one may be an addition's.
      {"F of another program while the lock is waited for",
       all,
       [](MemoryFileSystem& f) {
         f.before_call(MemoryFileSystem::Call::kLock, "HOURS", [](MemoryFileSystem& o) {
           delete_all(o);
           o.put_file("HOURS", "4 ");
           o.put_file("GPTS", "16 ");
         });
       },
       "f\ng\n",
       opening() + kMenuText,
       {},
       1},
  };
  for (const Case& c : kCases) check(c);
}

// The calls made on `files`, one line each: the kind, the name, and
// "failed" when it failed.
std::string call_log(const MemoryFileSystem& files) {
  std::string calls;
  for (const MemoryFileSystem::Call& call : files.calls()) {
    static const char* const kKinds[] = {"open",   "read",   "write", "position", "cut", "close",
                                         "remove", "length", "lock",  "names",    "seek"};
    calls += std::string(kKinds[call.kind]) + " " + call.name + (call.ok ? "" : " failed") + "\n";
  }
  return calls;
}

// How many locks were asked for.
long lock_count(const MemoryFileSystem& files) {
  long locks = 0;
  for (const MemoryFileSystem::Call& call : files.calls()) {
    if (call.kind == MemoryFileSystem::Call::kLock) ++locks;
  }
  return locks;
}

// An addition while another program's option F deletes the files, with
// HOURS a second name of a file, a symbolic link to a file elsewhere, or as
// Windows has it (no open file of an addition can be deleted). Whatever the
// name gave before, the records go to the files that HOURS and GPTS give
// afterwards, both of them, or F deletes neither; the file that lost the name
// keeps what it held.
TEST(DataFileFaults, AnAdditionBesideAnotherProgramsOptionF) {
  // Another program's option F, made by the program's own code.
  const MemoryFileSystem::Action option_f = [](MemoryFileSystem&) { delete_user_files(); };
  const struct {
    const char* row;
    std::function<void(MemoryFileSystem&)> setup;
    Files after;
    const char* other;  // a file outside the three, and what it holds
    std::optional<std::string> other_after;
  } kCases[] = {
      {"HOURS with a second name, F while the lock is waited for",
       [&](MemoryFileSystem& f) {
         f.put_link("BACKUP", "HOURS");
         f.before_call(MemoryFileSystem::Call::kLock, "HOURS", option_f);
       },
       {"3 ", "9 ", {}},
       "BACKUP",
       "4 "},
      {"HOURS a symbolic link elsewhere, F while the lock is waited for",
       [&](MemoryFileSystem& f) {
         f.put_file("../other/HOURS", *f.file("HOURS"));
         f.put_symbolic_link("HOURS", "../other/HOURS");
         f.before_call(MemoryFileSystem::Call::kLock, "HOURS", option_f);
       },
       {"3 ", "9 ", {}},
       "../other/HOURS",
       "4 "},
      {"HOURS a symbolic link, F and a new link while the lock is waited for",
       [&](MemoryFileSystem& f) {
         f.put_file("../other/HOURS", *f.file("HOURS"));
         f.put_symbolic_link("HOURS", "../other/HOURS");
         f.before_call(MemoryFileSystem::Call::kLock, "HOURS", [](MemoryFileSystem& o) {
           delete_user_files();
           o.put_symbolic_link("HOURS", "../other/NEW");
         });
       },
       {"3 ", "9 ", {}},
       "../other/HOURS",
       "4 "},
      {"HOURS a symbolic link, no other program",
       [](MemoryFileSystem& f) {
         f.put_file("../other/HOURS", *f.file("HOURS"));
         f.put_symbolic_link("HOURS", "../other/HOURS");
       },
       {"4 3 ", "16 9 ", "3.00"},
       "../other/HOURS",
       "4 3 "},
      {"as on Windows: F between the two opens deletes neither",
       [&](MemoryFileSystem& f) {
         f.as_on_windows();
         f.before_call(MemoryFileSystem::Call::kOpen, "GPTS", option_f);
       },
       {"4 3 ", "16 9 ", "3.00"},
       "HOURS",
       "4 3 "},
      {"as on Windows: F while the lock is waited for deletes neither",
       [&](MemoryFileSystem& f) {
         f.as_on_windows();
         f.before_call(MemoryFileSystem::Call::kLock, "HOURS", option_f);
       },
       {"4 3 ", "16 9 ", "3.00"},
       "GPTS",
       "16 9 "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    MemoryFileSystem files;
    files.put_file("HOURS", "4 ");
    files.put_file("GPTS", "16 ");
    files.put_file("GPA", "3.00");
    c.setup(files);
    const Dialogue dialogue = run_dialogue("a\n85\n3\ng\n", files);
    EXPECT_EQ(opening() + kAdd + kMenuText, dialogue.screen);
    EXPECT_EQ(c.after.hours, files.file("HOURS"));
    EXPECT_EQ(c.after.gpts, files.file("GPTS"));
    EXPECT_EQ(c.after.gpa, files.file("GPA"));
    EXPECT_EQ(c.other_after, files.file(c.other));
    EXPECT_EQ(0, dialogue.open_at_end);
  }
}

// What each option asks of the file system on its normal path: an addition
// opens both files before it writes either and holds the lock of HOURS
// until both are closed; a report reads and rewrites GPA only under its
// lock, once it has seen that GPA is neither HOURS nor GPTS; option F
// deletes under the additions' lock.
TEST(DataFileFaults, EachOptionCallsTheFileSystemInItsOrder) {
  static const struct {
    const char* typed;
    const char* calls;
  } kCases[] = {
      {"a\n85\n3\ng\n",
       "open HOURS\nopen GPTS\nlock HOURS\nwrite HOURS\nwrite GPTS\nclose GPTS\nclose HOURS\n"},
      {"e\n9\n3\nc\ng\n",
       "open GPA\nnames HOURS\nnames GPTS\nlock GPA\nread GPA\nseek GPA\nwrite GPA\nclose GPA\n"},
      {"e\n9\n3\nc\nd\ng\n",
       "open GPA\nnames HOURS\nnames GPTS\nlock GPA\nread GPA\nseek GPA\nwrite GPA\nclose GPA\n"
       "open GPA\nlock GPA\nread GPA\nclose GPA\n"},
      {"f\ng\n",
       "open HOURS\nlock HOURS\nremove GPTS failed\nremove HOURS\nremove GPA failed\n"
       "close HOURS\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    MemoryFileSystem files;
    run_dialogue(c.typed, files);
    EXPECT_EQ(c.calls, call_log(files));
  }
}

// The pauses of one wait by the rule: the first of 50 microseconds, each
// twice the last up to 2 milliseconds, until the bound has passed.
void expect_the_waits_pauses(const FakeClock& clock, std::int64_t bound_ns) {
  std::int64_t want = 50'000;
  for (const std::int64_t pause : clock.pauses()) {
    EXPECT_EQ(want, pause);
    want = std::min<std::int64_t>(want * 2, 2'000'000);
  }
  EXPECT_GE(clock.paused_ns(), bound_ns) << "gave up early";
  EXPECT_LT(clock.paused_ns(), bound_ns + 2'000'000) << "waited past the bound";
}

// The lock of HOURS, as the addition and option F take it, by the one wait
// rule: a lock that another program holds is tried again after each pause
// until the bound has passed, then given up with nothing written or
// deleted; a lock let go within it is had; a HOURS that was deleted before
// the lock was had is opened and locked again by its name before anything
// is written or deleted, within the same bound. Without locks nothing
// waits.
TEST(DataFileFaults, TheLockOfHoursIsTakenByOneRule) {
  // Another program's option F deletes HOURS right before the first lock,
  // and an addition of another program makes a new one.
  const Faults replaced_once = [](MemoryFileSystem& f) {
    f.before_call(MemoryFileSystem::Call::kLock, "HOURS", [](MemoryFileSystem& o) {
      o.remove("HOURS");
      o.put_file("HOURS", "4 ");
    });
  };
  const Faults deleted_always = [](MemoryFileSystem& f) {
    f.before_every_call(MemoryFileSystem::Call::kLock, "HOURS",
                        [](MemoryFileSystem& o) { o.remove("HOURS"); });
  };
  const Faults held_elsewhere = [](MemoryFileSystem& f) { f.hold_lock("HOURS"); };
  const Faults held_for_three = [](MemoryFileSystem& f) { f.hold_lock_for("HOURS", 3); };
  const Faults no_locks = [](MemoryFileSystem& f) { f.have_no_locks(); };
  const std::string kAdded = opening() + kAdd + kMenuText;
  const std::string kNotAdded = opening() + kAdd + kNoHours;
  const struct {
    const char* row;
    const Faults* setup;
    const char* typed;
    std::string screen;
    const char* calls;  // nothing: only the pauses and the count of locks are checked
    bool whole_wait;    // the wait ran to its bound
    long locks;         // -1: one more than the pauses
  } kCases[] = {
      {"A, held elsewhere: nothing written", &held_elsewhere, "a\n85\n3\n", kNotAdded, nullptr,
       true, -1},
      {"F, held elsewhere: nothing deleted", &held_elsewhere, "f\ng\n", opening() + kMenuText,
       nullptr, true, -1},
      {"A, held for three tries", &held_for_three, "a\n85\n3\ng\n", kAdded, nullptr, false, 4},
      {"A, HOURS replaced before the lock", &replaced_once, "a\n85\n3\ng\n", kAdded,
       "open HOURS\nopen GPTS\nremove HOURS\nlock HOURS\nclose GPTS\nclose HOURS\n"
       "open HOURS\nopen GPTS\nlock HOURS\nwrite HOURS\nwrite GPTS\nclose GPTS\nclose HOURS\n",
       false, 2},
      {"F, HOURS replaced before the lock", &replaced_once, "f\ng\n", opening() + kMenuText,
       "open HOURS\nremove HOURS\nlock HOURS\nclose HOURS\nopen HOURS\nlock HOURS\n"
       "remove GPTS failed\nremove HOURS\nremove GPA failed\nclose HOURS\n",
       false, 2},
      {"A, HOURS deleted before every lock", &deleted_always, "a\n85\n3\n", kNotAdded, nullptr,
       true, -1},
      {"F, HOURS deleted before every lock", &deleted_always, "f\ng\n", opening() + kMenuText,
       nullptr, true, -1},
      {"A, no locks", &no_locks, "a\n85\n3\ng\n", kAdded, nullptr, false, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    MemoryFileSystem files;
    (*c.setup)(files);
    FakeClock clock;
    EXPECT_EQ(c.screen, run_dialogue(c.typed, files, &clock).screen);
    if (c.calls != nullptr) {
      EXPECT_EQ(c.calls, call_log(files));
    }
    if (c.whole_wait) {
      expect_the_waits_pauses(clock, kWaitNs);
    } else {
      EXPECT_LT(clock.paused_ns(), 1'000'000) << "waited as for a lock held all the time";
    }
    EXPECT_EQ(c.locks < 0 ? static_cast<long>(clock.pauses().size()) + 1 : c.locks,
              lock_count(files));
  }
}

// Option D's shared lock of GPA by the same rule: a GPA deleted and made
// anew before every lock is opened again within the one wait, and counts as
// one that cannot be opened once the bound has passed. (Another program that
// stopped doing it after many rounds would let the GPA be shown.)
TEST(DataFileFaults, OptionDGivesUpOnAGpaThatKeepsBeingDeletedWithinTheWait) {
  MemoryFileSystem files;
  files.put_file("GPA", "3.00");
  int rounds = 0;
  files.before_every_call(MemoryFileSystem::Call::kLock, "GPA", [&rounds](MemoryFileSystem& o) {
    if (++rounds > 1'000'000) return;
    o.remove("GPA");
    o.put_file("GPA", "2.00");
  });
  FakeClock clock;
  EXPECT_EQ(opening() + "\nUnable to open GPA data file\n",
            run_dialogue("d\n", files, &clock).screen);
  expect_the_waits_pauses(clock, kWaitNs);
}

// Every answer that says another program keeps a call out for now (a
// write that takes nothing, an open or a deletion that another open keeps
// out) is tried again by the one wait rule: until it goes through, or, once
// the bound has passed, the option ends as when the file could not be had.
TEST(DataFileFaults, BusyAnswersAreTriedAgainByTheOneRule) {
  struct Row {
    const char* row;
    // Sets up the files, and what another program does after each pause.
    std::function<void(MemoryFileSystem&, FakeClock&)> setup;
    const char* typed;
    std::string screen;
    Files after;
    bool whole_wait;  // the bound passed; otherwise exactly `pauses` pauses
    std::size_t pauses;
  };
  const Files before{"3 ", "9 ", "3.00"};
  // Another program holds `name` open in `mode` for `pauses` pauses.
  const auto held_open_for = [](const char* name, Mode mode, std::size_t pauses) {
    return [=](MemoryFileSystem& f, FakeClock& clock) {
      f.as_on_windows();
      const FileHandle held = f.open(name, mode).file;
      clock.on_pause([&f, &clock, held, pauses] {
        if (clock.pauses().size() == pauses) f.close(held);
      });
    };
  };
  const Row kRows[] = {
      {"a GPTS that takes nothing", [](MemoryFileSystem& f, FakeClock&) { f.stall_writes("GPTS"); },
       "a\n85\n3\n", opening() + kAdd + kNoPoints, before, true, 0},
      {"a GPTS that takes nothing for three tries",
       [](MemoryFileSystem& f, FakeClock&) { f.stall_writes("GPTS", 3); },
       "a\n85\n3\ng\n",
       opening() + kAdd + kMenuText,
       {"3 3 ", "9 9 ", "3.00"},
       false,
       3},
      {"HOURS held to delete by another program all the wait",
       held_open_for("HOURS", Mode::to_delete, 1'000'000), "a\n85\n3\n",
       opening() + kAdd + kNoHours, before, true, 0},
      {"HOURS held to delete by another program for two tries",
       held_open_for("HOURS", Mode::to_delete, 2),
       "a\n85\n3\ng\n",
       opening() + kAdd + kMenuText,
       {"3 3 ", "9 9 ", "3.00"},
       false,
       2},
      {"GPA held open by another program for four tries of its deletion",
       held_open_for("GPA", Mode::read_existing, 4),
       "f\ng\n",
       opening() + kMenuText,
       {},
       false,
       4},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.row);
    MemoryFileSystem files;
    files.put_file("HOURS", *before.hours);
    files.put_file("GPTS", *before.gpts);
    files.put_file("GPA", *before.gpa);
    FakeClock clock;
    r.setup(files, clock);
    EXPECT_EQ(r.screen, run_dialogue(r.typed, files, &clock).screen);
    EXPECT_EQ(r.after.hours, files.file("HOURS"));
    EXPECT_EQ(r.after.gpts, files.file("GPTS"));
    EXPECT_EQ(r.after.gpa, files.file("GPA"));
    if (r.whole_wait) {
      expect_the_waits_pauses(clock, kWaitNs);
    } else {
      EXPECT_EQ(r.pauses, clock.pauses().size());
    }
  }
}

}  // namespace
}  // namespace gpa::testing
