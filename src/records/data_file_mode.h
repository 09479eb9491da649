// The four ways in which a data file is opened.
#pragma once

namespace gpa {

enum class data_file_mode {
  append,          // write only, created when missing, every write at the end
  replace,         // write only, created when missing, cut to length 0
  read_or_create,  // read only, created empty when missing
  read_existing,   // read only, fails when missing
};

// Whether `mode` opens for reading.
constexpr bool reads(data_file_mode mode) {
  return mode == data_file_mode::read_or_create || mode == data_file_mode::read_existing;
}

}  // namespace gpa
