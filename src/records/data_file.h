// The three data files: their names, the ways they are opened, their streams
// (a 512-byte buffer each, text read under the console's text convention) and
// their deletion.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/console_output.h"
#include "console/input_stream.h"
#include "console/text_reader.h"
#include "platform/byte_streams.h"
#include "platform/file_system.h"

namespace gpa {

// The ways in which a data file is opened.
using data_file_mode = OpenMode;

inline constexpr const char* kHoursFile = "HOURS";
inline constexpr const char* kGradePointsFile = "GPTS";
inline constexpr const char* kGpaFile = "GPA";

// One open of a data file: read from or written to, then closed. When the open
// failed, the stream's failed flag is set, reads deliver nothing, writes are
// dropped and closing does nothing.
class DataFileStream final : public InputStream, public TextOutput {
 public:
  // A stream whose open failed.
  DataFileStream();
  // A stream over `file`, opened by `files`; the stream now owns it.
  DataFileStream(FileSystem& files, FileHandle file);
  // Closes the stream as close_data_file does, if it is still open.
  ~DataFileStream();
  // The reader reads through the stream's own source, which reads the
  // stream's file: a stream stays where it was made.
  DataFileStream(const DataFileStream&) = delete;
  DataFileStream& operator=(const DataFileStream&) = delete;

  int peek() override { return reader_.peek(); }
  void consume() override { reader_.consume(); }
  // Reads the next run of characters: exactly those that read_character
  // would deliver next, one by one, as many as the buffer holds. Empty, with
  // the flags read_character would set, when there are none.
  std::string_view read_run();

  void write(std::string_view text) override;
  // Sends what is buffered to the file now: true when the file took all of
  // it (and when nothing was buffered), false on a failed stream.
  bool send();
  // How many bytes the file has taken from this stream so far.
  std::size_t bytes_stored() const { return stored_; }
  // Cuts from the file what this stream stored in it, through the open file
  // (so the end it stored to is known only here, when asked): true when the
  // file is as it was before the stream wrote, or nothing had been stored.
  // Only the stream's own bytes are ever cut: when the file no longer ends
  // where the stream's last write ended (another program wrote after it, or
  // cut the file), nothing is cut, and the file is never made longer.
  bool take_back();
  // Drops what is buffered and cuts the file to length 0: false when the
  // cut is refused, and on a failed stream.
  bool clear();
  // Takes this program's lock on the file (FileSystem::lock); none on a
  // failed stream. The lock is released when the stream is closed.
  FileSystem::Lock lock();
  // The open file, for a question to its file system; kNoFile on a failed
  // stream.
  FileHandle handle() const { return file_; }

  // Sends what is buffered to the file and releases it.
  void close();

  static constexpr std::size_t kBufferSize = 512;

 private:
  // Reads the stream's open file for the text reader; the file stays the
  // stream's, so a closed stream's source reads nothing. A read that gives
  // fewer bytes than asked for is the last one, which saves the final empty
  // read.
  class FileSource final : public ByteSource {
   public:
    explicit FileSource(const DataFileStream& stream) : stream_(stream) {}
    std::size_t read(char* buffer, std::size_t size) override;

   private:
    const DataFileStream& stream_;
    bool short_read_ = false;
  };

  FileSystem* files_ = nullptr;
  FileHandle file_ = kNoFile;
  FileSource source_;
  std::array<char, kBufferSize> buffer_{};
  TextReader reader_;
  std::size_t held_ = 0;    // bytes written and waiting in the buffer
  std::size_t stored_ = 0;  // bytes the file has taken
};

// Opens `name` in the current directory. A file that does not exist is
// created (except in read_existing mode); one that exists but is refused is
// never replaced. The read modes open an ordinary file only. The write modes
// (append, replace) take whatever opens for writing under the name: an
// ordinary file, but also a device, or a named pipe that has a reader (one
// without a reader is refused at once). A directory of that name fails in
// every mode. Writes nothing to the console.
DataFileStream open_data_file(const char* name, data_file_mode mode);

// Sends the buffered characters to the file, then releases it. Reports nothing.
void close_data_file(DataFileStream& file);

// How often an addition or a deletion opens the files again when the file
// it locked was deleted meanwhile, before it gives up.
inline constexpr int kMostLockTries = 100;

// Option F: deletes whatever stands under the names GPTS, HOURS and GPA
// except a directory: an ordinary file, but also a named pipe, a device node
// or a symbolic link (the link, not what it points to). Passes over every
// refusal, so a directory of the name stays. Writes nothing.
// The deletions are made under the lock of HOURS that every addition takes,
// so that none of them falls between an addition's opens and its writes.
// HOURS is opened for that as an addition opens it (created when missing,
// and then deleted with the others). When HOURS cannot be opened so, no
// addition can open it either, and the files are deleted without the lock;
// when another program holds the lock for longer than the wait, nothing is
// deleted.
void delete_user_files();

}  // namespace gpa
