// A fresh temporary directory that a test works in.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/test_build.h"

namespace gpa::testing {

// Whether file names that differ only in case name different files: not on
// Windows, which the test binary is built for when GPA_TESTS_ON_WINDOWS is 1.
inline constexpr bool kCaseSensitiveNames = GPA_TESTS_ON_WINDOWS == 0;
// Whether the system refuses to delete a read-only file: Windows does; a
// POSIX system asks only whether the directory may be written.
inline constexpr bool kReadOnlyFilesStay = GPA_TESTS_ON_WINDOWS != 0;

// Makes a new directory under the system's temporary directory. Removes it
// when destroyed, unless the current test has failed: then it stays, and its
// path is printed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // `name` inside the directory.
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

// A test fixture that works inside a fresh TempDir as its current directory.
class InTempDir : public ::testing::Test {
 protected:
  InTempDir();
  ~InTempDir() override;
  TempDir dir_;

 private:
  std::string previous_;
};

// The bytes of the file at `path`, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::string& path);
// Makes the file at `path` hold exactly `bytes`.
void write_file(const std::string& path, std::string_view bytes);

}  // namespace gpa::testing
