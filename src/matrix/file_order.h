// The order of the matrix rows: the file table in ascending order of
// base_name.
#ifndef MBRGRID_MATRIX_FILE_ORDER_H_
#define MBRGRID_MATRIX_FILE_ORDER_H_

#include "scan/tables.h"

namespace mbrgrid {

// Reorders entries 1 to file_count. With `stable`, files of equal base_name
// keep their scan order. Otherwise by an exchange sort (for each i, every
// later j whose name is smaller than i's is swapped into i): files of equal
// base_name (X.CBL and X.COB) end in the order this sort gives, which the
// rows show and which earlier matrices have, so it is kept as it is. Member
// entries never move, so the runs stay valid.
void sort_file_table(Tables& tables, bool stable = false);

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_FILE_ORDER_H_
