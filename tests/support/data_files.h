// What end-to-end tests set up and expect around a run: the three data files
// and a clean end.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "support/run_gpa.h"
#include "support/temp_dir.h"

namespace gpa::testing {

// What stands under a data file's name, before or after a run.
struct FileState {
  enum Kind { kAbsent, kFile, kDirectory };
  FileState() = default;
  FileState(Kind kind, std::string bytes) : kind(kind), bytes(std::move(bytes)) {}
  Kind kind = kAbsent;
  std::string bytes;  // of a file
};

inline FileState absent() { return FileState(); }
inline FileState file(std::string bytes) { return {FileState::kFile, std::move(bytes)}; }
inline FileState directory() { return {FileState::kDirectory, {}}; }

struct DataFiles {
  FileState hours = {}, gpts = {}, gpa = {};
};

// Puts `files` into the directory `dir`.
void make_files(const std::string& dir, const DataFiles& files);
// Expects the directory `dir` to hold exactly `files`: nothing at all under an
// absent name.
void expect_files(const std::string& dir, const DataFiles& files);

// Runs gpa on `input` in a fresh directory holding `before`, and expects a
// clean end, exactly `output` on the screen and exactly `after` left behind.
void expect_run(const DataFiles& before, std::string_view input, const std::string& output,
                const DataFiles& after);

// Expects a run that ended by itself, in time, with status 0, no signal and
// nothing on standard error.
void expect_clean_end(const RunResult& run);
// The same, having shown exactly `output`.
void expect_clean_end(const RunResult& run, const std::string& output);

}  // namespace gpa::testing
