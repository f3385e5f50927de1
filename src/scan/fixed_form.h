// The layout of a fixed-form source line, in one place for everything that
// reads source lines.
//
// A line is an 80-column record. Columns 1 to 6 (sequence area) and 73 to 80
// (identification area) are never looked at; column 7 is the indicator
// column and columns 8 to 72 hold the program text. An asterisk in column 7
// makes a comment line; any other indicator leaves the line an ordinary one.
#ifndef MBRGRID_SCAN_FIXED_FORM_H_
#define MBRGRID_SCAN_FIXED_FORM_H_

#include <cstddef>

namespace mbrgrid {

// The columns of a record, the line reader's unit.
inline constexpr std::size_t kRecordWidth = 80;

// Columns 7 to 72 of a record, from 0: the indicator column and the program
// text, the area the words of a line are taken from.
inline constexpr std::size_t kScannedAreaStart = 6;
inline constexpr std::size_t kScannedAreaWidth = 66;
inline constexpr std::size_t kIndicatorColumn = kScannedAreaStart;
inline constexpr std::size_t kProgramTextStart = kScannedAreaStart + 1;
inline constexpr std::size_t kProgramTextWidth = kScannedAreaWidth - 1;

inline constexpr char kCommentIndicator = '*';

// The indicators of column 7: a space, comment (* and /), continuation,
// debugging, and the first character of a directive ($SET, >>).
inline constexpr bool is_indicator(char c) {
  switch (c) {
    case ' ':
    case '*':
    case '/':
    case '-':
    case 'D':
    case 'd':
    case '$':
    case '>':
      return true;
    default:
      return false;
  }
}

// True when column 7 holds program text, not an indicator: code that starts
// before column 8, as in free form. Control bytes and those past ASCII do
// not tell.
inline constexpr bool is_code_in_indicator_column(char c) {
  return c > ' ' && c < 0x7F && !is_indicator(c);
}

inline bool is_comment_line(const char* record) {
  return record[kIndicatorColumn] == kCommentIndicator;
}

// True when columns 8 to 72 hold only spaces.
inline bool is_blank_program_text(const char* record) {
  for (std::size_t i = 0; i < kProgramTextWidth; ++i) {
    if (record[kProgramTextStart + i] != ' ') return false;
  }
  return true;
}

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_FIXED_FORM_H_
