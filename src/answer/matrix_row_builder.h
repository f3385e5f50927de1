// The marks of one program file's row of the usage matrix.
#ifndef MBRGRID_ANSWER_MATRIX_ROW_BUILDER_H_
#define MBRGRID_ANSWER_MATRIX_ROW_BUILDER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "answer/answer.h"
#include "answer/matrix_row.h"

namespace mbrgrid {

// Builds the rows of the program files: a row holds the file's base name
// (padded to 8 characters when shorter), then "," and a mark for each column
// 1 to column_count: "D" for a member the program copies, "I" for one it
// reaches only through copy members (at any depth), "B" for both, a space
// otherwise. Follows the member files of the answer, the same the reach
// marking followed; a file on the walk is entered once. Changes nothing in
// the answer. Its storage is set aside once
// for the tables as they are and kept from row to row, so a row costs time
// in proportion to its columns and to what the program reaches.
//
// The walk starts from each member the program copies in turn, and goes as
// far as files not yet entered for the row lead. Started in column order, it
// tells for each column marked "I" or "B" the column it came through: the
// first column, in column order, that the program copies directly and from
// whose copy-member file the member is reached (a member that copies itself
// comes through its own column).
class MatrixRowBuilder {
 public:
  explicit MatrixRowBuilder(const Answer& answer);

  // The row of the file at `file_index` with every column of the matrix;
  // with `via`, also sets (*via)[c], for c from 1 to the column count, to
  // the column that column c came through when it is marked "I" or "B", 0
  // otherwise.
  void build(std::size_t file_index, MatrixRow& row, std::vector<std::uint32_t>* via = nullptr);

 private:
  // Notes the file that a COPY of the entry brings in, unless entered for
  // this row before.
  void enter_file_of(std::size_t index);

  const Tables& tables_;
  const std::vector<std::uint32_t>& column_of_;  // by member entry
  const std::vector<NestedRun>& nested_;         // by member entry
  std::uint32_t column_count_;
  std::string blank_cells_;  // ", " for every column: a row before its marks
  // The row each file (named by the first entry of its run) was last
  // entered for; rows are counted from 1.
  std::vector<std::uint32_t> entered_for_row_;
  std::vector<std::uint32_t> pending_;  // entries whose file is yet to walk
  std::vector<std::uint32_t> direct_;   // the program's entries in column order
  std::uint32_t row_number_ = 0;
};

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_MATRIX_ROW_BUILDER_H_
