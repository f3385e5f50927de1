// The marks of one program file's row of the usage matrix.
#ifndef MBRGRID_MATRIX_MATRIX_ROW_BUILDER_H_
#define MBRGRID_MATRIX_MATRIX_ROW_BUILDER_H_

#include <cstddef>
#include <cstdint>

#include "matrix/matrix_row.h"
#include "scan/tables.h"

namespace mbrgrid {

// Builds the row of the program file at `file_index`: its base name, then
// "," and a mark for each column 1 to column_count: "D" for a member the
// program copies, "I" for one it reaches only through copy members (at any
// depth), "B" for both, a space otherwise. Follows the member files resolved
// by the reach marking, so it gives the same entries whatever the order of
// the file table; a file on the walk is entered once. Changes neither table.
void build_matrix_row(const Tables& tables, std::uint16_t column_count, std::size_t file_index,
                      MatrixRow& row);

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_MATRIX_ROW_BUILDER_H_
