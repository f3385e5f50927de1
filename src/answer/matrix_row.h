// One row of the usage matrix in its output form: the program's base name
// padded to 8 characters, then for each column "," and the mark (" ", "D",
// "I" or "B"). Its storage is kept from row to row.
#ifndef MBRGRID_ANSWER_MATRIX_ROW_H_
#define MBRGRID_ANSWER_MATRIX_ROW_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace mbrgrid {

struct MatrixRow {
  std::string text;
  std::size_t name_length = 0;  // the row name's part of text, padding included

  std::string_view view() const { return text; }
  // The mark of column `column`, from 1.
  char mark(std::size_t column) const { return text[name_length + 2 * column - 1]; }
};

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_MATRIX_ROW_H_
