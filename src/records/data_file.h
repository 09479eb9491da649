// The three data files: their names, the ways they are opened, their streams
// (a 512-byte buffer each, text read under the console's text convention) and
// their deletion.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/byte_io.h"
#include "console/console_output.h"
#include "console/input_stream.h"
#include "console/text_reader.h"

namespace gpa {

inline constexpr const char* kHoursFile = "HOURS";
inline constexpr const char* kGradePointsFile = "GPTS";
inline constexpr const char* kGpaFile = "GPA";

enum class data_file_mode {
  append,          // write only, created when missing, every write at the end
  replace,         // write only, created when missing, cut to length 0
  read_or_create,  // read only, created empty when missing
  read_existing,   // read only, fails when missing
};

// One open of a data file: read from or written to, then closed. When the open
// failed, the stream's failed flag is set, reads deliver nothing, writes are
// dropped and closing does nothing.
class DataFileStream final : public InputStream, public TextOutput {
 public:
  // A stream whose open failed.
  DataFileStream();
  // A stream over `fd`, an open ordinary file, which the stream now owns.
  explicit DataFileStream(int fd);
  // Closes the stream as close_data_file does, if it is still open.
  ~DataFileStream();

  int peek() override { return reader_.peek(); }
  void consume() override { reader_.consume(); }
  // Reads the next run of characters: exactly those that read_character
  // would deliver next, one by one, as many as the buffer holds. Empty, with
  // the flags read_character would set, when there are none.
  std::string_view read_run();

  void write(std::string_view text) override;
  // How many bytes the file has taken from this stream so far.
  std::size_t bytes_stored() const { return stored_; }

  // Sends what is buffered to the file and releases it.
  void close();

  static constexpr std::size_t kBufferSize = 512;

 private:
  void send_buffer();

  int fd_ = -1;
  FdByteSource source_;
  std::array<char, kBufferSize> buffer_{};
  TextReader reader_;
  std::size_t held_ = 0;    // bytes written and waiting in the buffer
  std::size_t stored_ = 0;  // bytes the file has taken
};

// Opens `name` in the current directory. A file that does not exist is
// created (except in read_existing mode); one that exists but is refused is
// never replaced. Only an ordinary file opens: a directory of that name fails
// in every mode. Writes nothing to the console.
DataFileStream open_data_file(const char* name, data_file_mode mode);

// Sends the buffered characters to the file, then releases it. Reports nothing.
void close_data_file(DataFileStream& file);

// Cuts the last `size` bytes from the end of `name`, as far as they are there.
// Reports nothing.
void remove_file_tail(const char* name, std::size_t size);

// Option F: deletes GPTS, HOURS and GPA, passing over every refusal. Removes
// ordinary files only and writes nothing.
void delete_user_files();

}  // namespace gpa
