#include "matrix/matrix_row_builder.h"

#include <algorithm>
#include <array>

namespace mbrgrid {

namespace {

enum class Use { kDirect, kIndirect };

// The cells of a row, each "," and its mark.
class RowCells {
 public:
  RowCells(MatrixRow& row, std::size_t columns) : row_(row), columns_(columns) {}

  // A number outside 1 to column_count (no column, or not yet numbered)
  // names no cell and is passed over.
  void mark(std::uint32_t column_no, Use use) {
    if (column_no == 0 || column_no > columns_) return;
    char& cell = row_.text[kNameWidth + 2 * column_no - 1];
    if (use == Use::kDirect) {
      if (cell == ' ') cell = 'D';
      if (cell == 'I') cell = 'B';
    } else {
      if (cell == ' ') cell = 'I';
      if (cell == 'D') cell = 'B';
    }
  }

 private:
  MatrixRow& row_;
  std::size_t columns_;
};

// The copy-member files reached from one program, each entered once: the
// marks of a file do not depend on the path that reaches it, and a file
// already entered, on the current path or not, adds nothing new. A file is
// named by the first entry of its run.
class ReachedFiles {
 public:
  explicit ReachedFiles(const Tables& tables) : tables_(tables) {}

  // Notes the file that a COPY of the entry brings in, unless entered before.
  void enter_file_of(std::size_t index) {
    const std::uint16_t file = tables_.members.at(index).nested_first;
    if (file == 0 || file > kMemberTableSize || entered_[file]) return;
    entered_[file] = true;
    pending_[pending_count_++] = static_cast<std::uint16_t>(index);
  }

  // Gives the entry whose file is next to walk; false when none is left.
  bool next(const MemberEntry*& entry) {
    if (pending_count_ == 0) return false;
    entry = &tables_.members.at(pending_[--pending_count_]);
    return true;
  }

 private:
  const Tables& tables_;
  std::array<bool, kMemberTableSize + 1> entered_{};
  std::array<std::uint16_t, kMemberTableSize> pending_;  // each file at most once
  std::size_t pending_count_ = 0;
};

}  // namespace

void build_matrix_row(const Tables& tables, std::uint16_t column_count, std::size_t file_index,
                      MatrixRow& row) {
  const std::size_t columns = std::min<std::size_t>(column_count, kMemberTableSize);
  const FileEntry& file = tables.files.at(file_index);
  row.text.fill(' ');
  std::copy(file.base_name.begin(), file.base_name.end(), row.text.begin());
  for (std::size_t c = 1; c <= columns; ++c) row.text[kNameWidth + 2 * c - 2] = ',';
  row.length = kNameWidth + 2 * columns;
  if (file.first_member == 0) return;

  RowCells cells(row, columns);
  ReachedFiles reached(tables);
  // A stopped scan left last_member 0: the program marks nothing.
  for (std::size_t k = file.first_member; k <= file.last_member; ++k) {
    cells.mark(tables.members.at(k).column_no, Use::kDirect);
    reached.enter_file_of(k);
  }
  const MemberEntry* copy = nullptr;
  while (reached.next(copy)) {
    for (std::size_t c = copy->nested_first; c <= copy->nested_last; ++c) {
      cells.mark(tables.members.at(c).column_no, Use::kIndirect);
      reached.enter_file_of(c);
    }
  }
}

}  // namespace mbrgrid
