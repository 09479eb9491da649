// The three data files: their names, their streams (a 512-byte buffer each,
// text read under the text layer's convention) and their deletion. The ways
// they are opened, data_file_mode, are the file system's (platform/).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/input_stream.h"
#include "console/text_output.h"
#include "console/text_reader.h"
#include "platform/byte_streams.h"
#include "platform/file_system.h"
#include "records/wait.h"

namespace gpa {

inline constexpr const char* kHoursFile = "HOURS";
inline constexpr const char* kGradePointsFile = "GPTS";
inline constexpr const char* kGpaFile = "GPA";

class DataFileStream;

// `bytes` more at the end of `file`'s file.
struct FileGrowth {
  const DataFileStream& file;
  std::uint64_t bytes;
};

// One open of a data file: read from or written to, then closed when it goes
// out of scope, which is the only way it closes: what is buffered goes to the
// file first. When the open failed, the stream's failed flag is set, reads
// deliver nothing, writes are dropped and its end does nothing. The two write
// modes are append (HOURS and GPTS) and replace (GPA, rewritten with
// replace_with() once its lock is held). An open or a write that another
// program keeps out for now is tried again by the wait rule
// (records/wait.h).
class DataFileStream final : public InputStream, public TextOutput {
 public:
  // Opens `name` as open_data_file does; `name` outlives the stream. An open
  // that other opens keep out is tried again within `wait`, or, without
  // one, within a wait of its own.
  DataFileStream(const char* name, data_file_mode mode, Wait* wait = nullptr);
  // Closes the stream with close_data_file.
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
  // it (and when nothing was buffered), false on a failed stream. A file that
  // takes nothing more for now (a named pipe that nobody reads) is waited
  // for by the wait rule, counted from when it stopped taking bytes.
  bool flush();
  // Cuts from the file what this stream stored in it, through the open file
  // (so the end it stored to is known only here, when asked): true when the
  // file is as it was before the stream wrote, or nothing had been stored.
  // Only the stream's own bytes are ever cut: when the file no longer ends
  // where the stream's last write ended (another program wrote after it, or
  // cut the file), nothing is cut, and the file is never made longer.
  bool take_back();
  // In replace mode: makes `text`, shorter than the buffer, the file's whole
  // content, so that the file then holds either its old content whole or
  // `text` whole, also when a write comes up short or a cut is refused:
  // true for `text`, false for the old content (and on a failed stream).
  // Nothing may be buffered. The file's first bytes are read first, one more
  // than `text` has (all of them, in a file no longer than `text`): the disk
  // is asked ahead for room for what the file grows by (room_for), and
  // where it has none nothing is written. `text` is written over the start
  // and a longer old content's tail cut off; a write that stores part of
  // `text` has the old bytes it covered put back, and what it added past
  // the old end cut off, and so has a tail that cannot be cut. A file that
  // opened for writing only (a device) is taken to hold nothing.
  bool replace_with(std::string_view text);
  // Tries once to take this program's lock on the file (FileSystem::lock),
  // exclusive or shared, and tells whether the stream's name still gives the
  // file; unsupported on a failed stream. The lock is released when the
  // stream is closed. Waiting for a busy lock is the caller's (Wait).
  FileSystem::Lock lock();
  FileSystem::Lock lock_shared();
  // Whether `name` gives this stream's file now (FileSystem::names): nothing
  // when that cannot be told, and on a failed stream.
  std::optional<bool> is_named(const char* name);
  // Whether HOURS or GPTS gives this stream's file now: false also when
  // that cannot be told, and on a failed stream.
  bool is_hours_or_points();
  // Whether the open made the file (known in replace mode only).
  bool created() const { return created_; }
  // Whether the open failed only as other opens kept it out all the wait.
  bool kept_out() const { return opened_.busy; }

  static constexpr std::size_t kBufferSize = 512;

 private:
  friend void close_data_file(DataFileStream& file);
  friend std::size_t room_for(std::span<const FileGrowth> growths);

  // Reads the stream's open file for the text reader. A read that gives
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

  // Writes `bytes` to the file, from its start when `from_start` says so
  // and at its offset otherwise, waiting as flush() does for a file that
  // takes nothing more for now: how many it took.
  std::size_t send(std::string_view bytes, bool from_start = false);

  // The open of the stream's file, tried again while it is busy.
  static FileSystem::Opened open_file(FileSystem& files, const char* name, data_file_mode mode,
                                      Wait* wait);

  FileSystem& files_;
  const char* name_;
  FileSystem::Opened opened_;
  bool created_ = false;
  FileHandle file_;
  FileSource source_;
  // Left uninitialised: only the bytes a read or a write puts there are used.
  std::array<char, kBufferSize> buffer_;
  TextReader reader_;
  std::size_t held_ = 0;    // bytes written and waiting in the buffer
  std::size_t stored_ = 0;  // bytes the file has taken
};

// Opens `name` in the current directory. A file that does not exist is
// created (except in read_existing mode); one that exists but is refused is
// never replaced. The read modes open an ordinary file only. The write modes
// (append, replace) take whatever opens for writing under the name: an
// ordinary file, but also a device, or a named pipe that has a reader (one
// without a reader is refused at once, without waiting for one). A directory
// of that name fails in every mode. Writes nothing to the console.
DataFileStream open_data_file(const char* name, data_file_mode mode);

// How many of `growths`, from the first, the disk has room for all together,
// so that a change can leave every file as it is when one would not fit;
// where the disk cannot tell ahead, all of them (FileSystem::room_for). A
// failed stream has room for nothing.
std::size_t room_for(std::span<const FileGrowth> growths);

// Sends the characters still buffered to the file, then releases the file;
// does nothing on a stream whose open failed or that is closed already. A
// stream's end calls it: that is how every data file is closed, in the order
// the streams were declared in, on every path.
void close_data_file(DataFileStream& file);

// Option F: deletes whatever stands under the names GPTS, HOURS and GPA
// except a directory: an ordinary file, but also a named pipe, a device node
// or a symbolic link (the link, not what it points to). Passes over every
// refusal, so a directory of the name stays. Writes nothing, and the program
// goes on: returns true.
// The deletions are made under the lock of HOURS that every addition takes
// (records/hours_lock.h), so that none of them falls between an addition's
// opens and its writes. HOURS is opened for that in the to_delete mode
// (created when missing, and then deleted with the others). When HOURS cannot
// be opened so, no addition can open it either, and the files are deleted
// without the lock; when another program holds the lock for longer than the
// wait, or HOURS keeps being deleted under the lock, nothing is deleted, and
// when another program's open keeps GPTS or HOURS from being deleted that
// long (where a file that is open cannot be deleted), the other one stays
// too.
bool delete_user_files();

}  // namespace gpa
