// The order of the matrix rows: the file table in ascending order of
// base_name.
#ifndef MBRGRID_MATRIX_FILE_ORDER_H_
#define MBRGRID_MATRIX_FILE_ORDER_H_

#include "scan/tables.h"

namespace mbrgrid {

// Reorders entries 1 to file_count by an exchange sort (for each i, every
// later j whose name is smaller than i's is swapped into i). Files of equal
// base_name (X.CBL and X.COB) end in the order this sort gives, which the
// rows show, so the sort is kept as it is. Entries past file_count are not
// touched; member entries never move, so the runs stay valid.
void sort_file_table(Tables& tables);

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_FILE_ORDER_H_
