// The matrix columns: one for every member name that some program file uses,
// numbered 1, 2, 3, ... in ascending order of the names (a space before
// digits, digits before capitals, capitals before small letters).
#ifndef MBRGRID_ANSWER_COLUMN_NUMBERING_H_
#define MBRGRID_ANSWER_COLUMN_NUMBERING_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scan/member_files.h"
#include "scan/reach_marking.h"
#include "scan/tables.h"

namespace mbrgrid {

// The column of a member name that no program uses.
inline constexpr std::uint32_t kNoColumn = 0xFFFFFFFF;

struct ColumnNumbers {
  std::uint32_t count = 0;  // the columns of the matrix
  // By member entry, from 1: the column of its name, or kNoColumn.
  std::vector<std::uint32_t> column;
};

// Gives every entry 1 to member_count the column of its name, or kNoColumn
// when no entry of that name is reached; all entries of a name get the same
// number. An entry that found its member in a library's own file, or by
// its path in another file than its name's (see member_files.h), has the
// column of that file, after the name's.
ColumnNumbers number_member_columns(const Tables& tables, const ReachMarks& marks,
                                    const MemberFiles& member_files);

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_COLUMN_NUMBERING_H_
