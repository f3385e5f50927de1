// The matrix columns: one for every member name that some program file uses,
// numbered 1, 2, 3, ... in ascending order of the names (a space before
// digits, digits before capitals, capitals before small letters).
#ifndef MBRGRID_MATRIX_COLUMN_NUMBERING_H_
#define MBRGRID_MATRIX_COLUMN_NUMBERING_H_

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "scan/tables.h"

namespace mbrgrid {

inline constexpr std::string_view kSearchErrorLine = ">>>>> Internal Error Occure at Serach";

// Needs the reach marks final and every column_no still 0. Gives every entry
// 1 to member_count the column of its name, or kNoColumn when no entry of
// that name is reached; all entries of a name get the same number. A name
// found in a library's file other than the name's own (column_library) has
// a column of its own for each such library, after the name's. Sets
// column_count to the number of columns. An entry that already holds a
// number cannot be placed: it keeps its number and the guard line is shown
// for it, as the tables are then not what the scan builds.
void number_member_columns(Tables& tables, std::uint32_t& column_count, Console& console);

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_COLUMN_NUMBERING_H_
