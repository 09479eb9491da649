// A character input stream with the flags that every read reports through,
// and the single-character read used to list the data files.
#pragma once

namespace gpa {

// The flags of an input stream. The end-of-input flag is cleared only when a
// character is given back; the failed and bad flags, once set, stay set.
// Only the reads and the opens set them: the streams themselves and the read
// functions that are their friends.
class InputStream {
 public:
  InputStream() = default;
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  bool good() const { return !at_end_ && !failed_ && !bad_; }
  bool at_end() const { return at_end_; }
  bool failed() const { return failed_; }
  bool bad() const { return bad_; }
  // What every read returns: true unless the failed or bad flag is set.
  bool succeeded() const { return !failed_ && !bad_; }

  // The next character (0 to 255) without consuming it, or kEndOfInput.
  virtual int peek() = 0;
  // Consumes the character that peek() has just returned.
  virtual void consume() = 0;

 protected:
  ~InputStream() = default;
  void set_at_end() { at_end_ = true; }
  void set_failed() { failed_ = true; }
  void set_bad() { bad_ = true; }
  void clear_at_end() { at_end_ = false; }

 private:
  friend bool read_character(InputStream& in, char& target);
  // Lets a test put a stream into a state that no read reaches.
  friend struct InputStreamTestAccess;

  bool at_end_ = false;
  bool failed_ = false;
  bool bad_ = false;
};

// Reads the next character of `in`, white space included, into `target`.
// Fails, leaving `target` untouched, when the stream is not good (adding the
// failed flag) or has no further character (adding end-of-input and failed).
bool read_character(InputStream& in, char& target);

}  // namespace gpa
