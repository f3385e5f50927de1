// The columns of the matrix as the answers show them: the member and the
// copy-member file of each, and which of them an answer keeps (all of them,
// or those of the members that --member names).
#ifndef MBRGRID_ANSWER_MATRIX_COLUMNS_H_
#define MBRGRID_ANSWER_MATRIX_COLUMNS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "answer/column_numbering.h"
#include "scan/member_files.h"
#include "scan/tables.h"

namespace mbrgrid {

struct MatrixColumns {
  std::uint32_t count = 0;  // the columns of the whole matrix
  // By column, from 1: the first member entry numbered with it, 0 when none
  // is (the tables are then not what the scan builds).
  std::vector<std::uint32_t> entry;
  // By column, from 1: the index of the member's copy-member file (see
  // member_files.h), whether or not it copies anything, and its path; 0 and
  // empty when the copy-member passes have none.
  std::vector<std::uint32_t> member_file_index;
  std::vector<std::string> member_file;
  // By column, from 1: the library whose own file of the name the column
  // stands for; empty for the column of the name (see member_files.h).
  std::vector<std::string_view> library;
  // The columns the answer shows, in ascending order.
  std::vector<std::uint32_t> kept;

  bool all_kept() const { return kept.size() == count; }
  // The member name of column `column`; empty when no entry carries it.
  std::string_view name(const Tables& tables, std::uint32_t column) const {
    return entry[column] == 0 ? std::string_view() : tables.members.at(entry[column]).member_name;
  }
  // What the answers call the column: its name, or "NAME OF LIBRARY" for a
  // library's own file of the name.
  std::string heading(const Tables& tables, std::uint32_t column) const {
    std::string text(name(tables, column));
    if (!library[column].empty()) {
      text += " OF ";
      text += library[column];
    }
    return text;
  }
};

// Columns 1 to numbers.count, all kept, with their member files.
MatrixColumns matrix_columns(const Tables& tables, const ColumnNumbers& numbers,
                             const MemberFiles& member_files);

// Keeps only the columns of the members in `names` (every column of a name,
// its libraries' too), each compared with the column names as names are (padded with spaces: "AB "
// is AB), both in capitals, as the tool reports names: "address" keeps ADDRESS, and also a column
// "address" a COPY in small letters gave. Returns the names that name no column, in the order
// given.
std::vector<std::string> keep_named_columns(const Tables& tables,
                                            const std::vector<std::string>& names,
                                            MatrixColumns& columns);

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_MATRIX_COLUMNS_H_
