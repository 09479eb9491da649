// Runs the built gpa as a process, the way a user's shell would with its
// input piped in, and collects what it shows.
#pragma once

#include <sys/resource.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/screens.h"
#include "support/test_build.h"

namespace gpa::testing {

// The program the end-to-end tests run: the built gpa, or the program the
// build was configured with (GPA_TEST_PROGRAM), such as the Windows build's
// gpa.exe.
inline constexpr const char* kGpaPath = GPA_PATH;
// The command the program runs under, such as wine for gpa.exe; empty when it
// runs by itself.
inline constexpr const char* kGpaLauncher = GPA_LAUNCHER;
// Whether the program is the Windows build. Its console text has CR LF where
// the Linux build writes a line feed; run_gpa gives it back with line feeds,
// so that every test expects the same text of both builds.
inline constexpr bool kWindowsProgram = GPA_WINDOWS_PROGRAM;
// Whether the program is the MS-DOS build, run in DOSBox (kGpaLauncher is
// tests/support/dosbox_launcher). Its console text has CR LF too.
inline constexpr bool kMsdosProgram = GPA_MSDOS_PROGRAM;
// Whether the program is the web build, a page run in a headless browser
// (kGpaLauncher is tests/support/web_launcher): its folder is the site's
// storage in the browser, filled from the test's folder before the run and
// put back after it.
inline constexpr bool kWebProgram = GPA_WEB_PROGRAM;
// The project's version, as the build has it.
inline constexpr const char* kProjectVersion = GPA_PROJECT_VERSION;
// Whether the program is a POSIX program: the Windows and MS-DOS builds are
// not, and they do not tell the case of a file name.
inline constexpr bool kPosixProgram = !kWindowsProgram && !kMsdosProgram && !kWebProgram;
// Why a case that only a POSIX system has is skipped for those builds.
inline constexpr const char* kPosixOnly = kMsdosProgram ? "the MS-DOS build has no such thing"
                                          : kWebProgram ? "the web build has no such thing"
                                                        : "the Windows build has no such thing";
// Why a case is skipped for the MS-DOS build where what it does to the
// program's process would reach only DOSBox.
inline constexpr const char* kDosboxInTheWay =
    "the MS-DOS build runs in DOSBox, with its input and output in files on DOSBox's "
    "drive D: and the folder as drive C:, which DOSBox keeps itself";

// Why a case is skipped for the web build where what it does to the
// program's process or folder would reach only the launcher: the program
// runs in a browser's worker, its files are the site's storage, which holds
// only files and folders, and the launcher copies them.
inline constexpr const char* kBrowserInTheWay =
    "the web build runs in a browser's worker, its files in the site's storage, which the "
    "launcher fills from the folder and copies back";

struct RunOptions {
  // The arguments the program is started with, after its name.
  std::vector<std::string> arguments;
  // Seconds before the program is killed and the run counts as hung.
  int timeout_seconds = 20;
  // When set, standard output goes to this file (for example /dev/full)
  // instead of being collected.
  std::string stdout_path;
  // When set, standard output is a pipe whose reading end is closed before
  // the program starts.
  bool stdout_reader_gone = false;
  // When set, standard input is /dev/null instead of a pipe.
  bool stdin_null = false;
  // When set, the program starts with no standard input open at all.
  bool stdin_closed = false;
  // How long the input pipe stays open after the last byte of the input, so
  // that the program waits for more with everything read (0: closed at once).
  int input_held_ms = 0;
  // When set, the program's resident memory is looked at while it runs.
  bool measure_memory = false;
  // Resource limits set in the program's process before it starts, each as
  // both its soft and its hard limit.
  struct Limit {
    int resource;  // RLIMIT_AS, RLIMIT_FSIZE, ...
    rlim_t value;
  };
  std::vector<Limit> limits;
  // When set, the program runs as the user and group nobody (kNobody, with
  // no other group), which only a test run as root can ask for; it runs from
  // a copy of it in a folder that everyone may enter.
  bool as_nobody = false;
  // When set, this signal is sent to the program once `signal_after_us`
  // microseconds have passed since it was started.
  int signal = 0;
  int signal_after_us = 0;
};

struct RunResult {
  std::string output;      // the exact bytes of standard output
  std::string errors;      // the bytes of standard error
  bool exited = false;     // ended by itself with an exit status
  int status = -1;         // that status
  int signal = 0;          // the signal that ended it, if one did
  bool timed_out = false;  // killed after the timeout
  // With measure_memory: the largest resident set seen, in KiB; 0 when it
  // could not be looked at.
  long peak_rss_kib = 0;
};

// Runs gpa in the directory `dir`, standard input a pipe fed with `input`
// and then closed.
RunResult run_gpa(const std::string& dir, std::string_view input, const RunOptions& options = {});

// Makes a pipe whose two ends are closed in any program started later, with
// calls every POSIX system has (pipe2 is not one of them). Returns false
// when it cannot. The two steps are not atomic: a program started by another
// thread in between would inherit the ends, so no other thread may start one
// meanwhile (run_gpa makes its pipes and forks under one lock).
bool make_pipe(int fds[2]);

// In a child process set up to run the program: replaces it with the
// program, under its launcher when there is one.
[[noreturn]] void exec_gpa();

// The console text of the program as the Linux build writes it. The Windows
// and MS-DOS builds' text must have a CR before every line feed (a test fails where it
// has not), and loses that one CR; any other byte, a CR on its own included,
// stays as it is. The Linux build's text is returned unchanged.
std::string console_text(std::string bytes);

}  // namespace gpa::testing
