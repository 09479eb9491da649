/*
 * Gives each test a directory of its own and whole-file reads and writes in binary mode. A TempDir
 * makes its directory when constructed and removes it when destroyed; InTempDir also moves the
 * process into it, so relative paths land there until the fixture ends.
 */
#include "support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace gpa::testing {

// A new directory of a name nobody else has: create_directory makes it only
// when nothing of that name exists, so a name taken by a run beside this one
// is passed over.
TempDir::TempDir() {
  static std::atomic<unsigned> made{0};
  std::mt19937_64 random(
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        "gpa-test." + std::to_string(random() % 1000000000) + "." + std::to_string(made++);
    // A taken name and a failed creation both yield false here, so either one just leads to the
    // next attempt.
    std::error_code error;
    if (std::filesystem::create_directory(base / name, error)) {
      path_ = (base / name).string();
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
  if (::testing::Test::HasFailure()) {
    std::cerr << "kept the test's directory: " << path_ << "\n";
    return;
  }
  // With an error code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

InTempDir::InTempDir() : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir_.path());
}

// This body runs before dir_ is destroyed, so the process has left the directory by the time it is
// removed; Windows refuses to delete a current directory.
InTempDir::~InTempDir() { std::filesystem::current_path(previous_); }

std::optional<std::string> read_file(const std::string& path) {
  std::error_code error;
  // A directory or a missing path gives nothing, while an empty file gives an empty string.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace gpa::testing
