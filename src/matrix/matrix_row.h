// One row of the usage matrix in its output form: the program's base name
// padded to 8 characters, then for each column "," and the mark (" ", "D",
// "I" or "B"). The row has room for a column for every member entry.
#ifndef MBRGRID_MATRIX_MATRIX_ROW_H_
#define MBRGRID_MATRIX_MATRIX_ROW_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "scan/tables.h"

namespace mbrgrid {

struct MatrixRow {
  static constexpr std::size_t kCapacity = kNameWidth + 2 * kMemberTableSize;

  std::array<char, kCapacity> text{};
  std::size_t length = 0;  // row_name plus two characters per column

  std::string_view view() const { return std::string_view(text.data(), length); }
};

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_MATRIX_ROW_H_
