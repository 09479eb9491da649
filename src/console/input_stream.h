// The text layer's input side, shared by the keyboard and the data files: a
// character input stream with the flags that every read reports through, and
// read_character, the single-character read of the console reads (the
// listings take a data file's characters a run at a time with read_run, which
// delivers the same characters).
#pragma once

namespace gpa {

// The flags of an input stream. The end-of-input flag is cleared only when a
// character is given back; the failed flag, once set, stays set. Only the
// reads and the opens set them: the streams themselves and the read
// functions that are their friends.
class InputStream {
 public:
  InputStream() = default;
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  bool good() const { return !at_end_ && !failed_; }
  bool at_end() const { return at_end_; }
  bool failed() const { return failed_; }
  // What every read returns: true unless the failed flag is set.
  bool succeeded() const { return !failed_; }

  // The next character (0 to 255) without consuming it, or kEndOfInput.
  virtual int peek() = 0;
  // Consumes the character that peek() has just returned.
  virtual void consume() = 0;

 protected:
  ~InputStream() = default;
  void set_at_end() { at_end_ = true; }
  void set_failed() { failed_ = true; }
  void clear_at_end() { at_end_ = false; }

 private:
  friend bool read_character(InputStream& in, char& target);

  bool at_end_ = false;
  bool failed_ = false;
};

// Reads the next character of `in`, white space included, into `target`.
// Fails, leaving `target` untouched, when the stream is not good (adding the
// failed flag) or has no further character (adding end-of-input and failed).
bool read_character(InputStream& in, char& target);

}  // namespace gpa
