// What each member of the matrix copies: the members named in its
// copy-member file, for the answers that draw a member's nesting.
#ifndef MBRGRID_MATRIX_MEMBER_NESTING_H_
#define MBRGRID_MATRIX_MEMBER_NESTING_H_

#include <cstdint>
#include <vector>

#include "matrix/matrix_columns.h"
#include "scan/tables.h"

namespace mbrgrid {

// By column, from 1: the columns of the members that the member's file
// copies (the file the reach marking resolved), in column order, each once;
// empty for a member without such a file. Needs the member files resolved
// and the column numbers; the order of the file table does not matter.
std::vector<std::vector<std::uint32_t>> member_copies(const Tables& tables,
                                                      const MatrixColumns& columns);

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_MEMBER_NESTING_H_
