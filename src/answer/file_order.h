// The order of the matrix rows: the files in ascending order of base_name.
#ifndef MBRGRID_ANSWER_FILE_ORDER_H_
#define MBRGRID_ANSWER_FILE_ORDER_H_

#include <cstdint>
#include <vector>

#include "scan/tables.h"

namespace mbrgrid {

// The indexes 1 to file_count in row order; the table itself stays in scan
// order. With `stable`, files of equal base_name keep their scan order.
// Otherwise by an exchange sort (for each i, every later j whose name is
// smaller than i's is swapped into i): files of equal base_name (X.CBL and
// X.COB) end in the order this sort gives, which the rows show and which
// earlier matrices have, so it is kept as it is.
std::vector<std::uint32_t> file_order(const Tables& tables, bool stable = false);

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_FILE_ORDER_H_
