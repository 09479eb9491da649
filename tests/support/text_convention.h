// The text convention of standard input and of the data files, as a table of
// bytes and the text that reading them delivers: a CR LF pair reads as its
// line feed, any other CR as itself, the first Ctrl-Z (\032) ends the text
// for good, and every other byte is itself. The rows hold wherever the
// buffer edges fall; each reader's tests add rows for its own edges.
#pragma once

#include <string>
#include <vector>

namespace gpa::testing {

struct TextConventionRow {
  std::string bytes;  // as the file or standard input holds them
  std::string text;   // what the reads deliver
};

inline const std::vector<TextConventionRow>& text_convention_rows() {
  static const std::vector<TextConventionRow> kRows = [] {
    std::string every_other_byte;  // every byte but CR and Ctrl-Z
    for (int b = 0; b < 256; ++b) {
      if (b != '\r' && b != 26) every_other_byte.push_back(static_cast<char>(b));
    }
    return std::vector<TextConventionRow>{
        {"", ""},
        {"85\n", "85\n"},
        {"3 4 16 ", "3 4 16 "},
        // CR LF and lone CRs.
        {"a\r\nb\r\n", "a\nb\n"},
        {"\r\n", "\n"},
        {"\r\n\r\n\r\n", "\n\n\n"},
        {"\r", "\r"},
        {"a\r", "a\r"},
        {"a\rb", "a\rb"},
        {"\r\r\n", "\r\n"},
        {"\r\r\r", "\r\r\r"},
        {"\r\r\r\n", "\r\r\n"},
        {"x\r\r", "x\r\r"},
        {"\n\r", "\n\r"},
        {"a\rb\r\r\n", "a\rb\r\n"},
        {"a\r\r\nb\rc\r\n\r", "a\r\nb\rc\n\r"},
        // Ctrl-Z: nothing behind it is read.
        {"\032", ""},
        {"\032\032ab", ""},
        {"\0323 ", ""},
        {"3 \0324 ", "3 "},
        {"ab\032cd\n", "ab"},
        {"ab\032cd\nef\n", "ab"},
        {"ab\ncd\032\nef\n", "ab\ncd"},
        {"\r\032", "\r"},
        {"\r\032\n", "\r"},
        {"\r\n\032\r\n", "\n"},
        {"a\r\032\n", "a\r"},
        // Bytes of no class, and byte 0.
        {"\xff\x80\x7f\x1b\x19\n", "\xff\x80\x7f\x1b\x19\n"},
        {"\xff\x80\x1b\x19\x1c\n", "\xff\x80\x1b\x19\x1c\n"},
        {"\xff\r\xff\r\n\xff", "\xff\r\xff\n\xff"},
        {std::string("1\0002\r\n", 5), std::string("1\0002\n", 4)},
        {every_other_byte, every_other_byte},
    };
  }();
  return kRows;
}

}  // namespace gpa::testing
