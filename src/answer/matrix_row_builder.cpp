#include "answer/matrix_row_builder.h"

#include <algorithm>

namespace mbrgrid {

namespace {

enum class Use { kDirect, kIndirect };

// The cells of a row, each "," and its mark, and for those marked as
// reached through members the column they came through.
class RowCells {
 public:
  RowCells(MatrixRow& row, std::size_t columns, std::vector<std::uint32_t>* via)
      : row_(row), columns_(columns), via_(via) {}

  // The column the walk now comes through.
  void set_through(std::uint32_t column_no) { through_ = column_no; }

  // A number outside 1 to column_count (no column, or not yet numbered)
  // names no cell and is passed over.
  void mark(std::uint32_t column_no, Use use) {
    if (column_no == 0 || column_no > columns_) return;
    char& cell = row_.text[row_.name_length + 2 * column_no - 1];
    if (use == Use::kDirect) {
      // The direct marks come first: an I is never there yet.
      if (cell == ' ') cell = 'D';
    } else {
      if (cell == 'I' || cell == 'B') return;  // it came through an earlier column
      cell = cell == 'D' ? 'B' : 'I';
      if (via_ != nullptr) (*via_)[column_no] = through_;
    }
  }

 private:
  MatrixRow& row_;
  std::size_t columns_;
  std::vector<std::uint32_t>* via_;
  std::uint32_t through_ = 0;
};

}  // namespace

MatrixRowBuilder::MatrixRowBuilder(const Answer& answer)
    : tables_(*answer.tables),
      column_of_(answer.numbers.column),
      nested_(answer.member_files.nested),
      column_count_(answer.numbers.count),
      entered_for_row_(tables_.member_count() + 1, 0) {
  for (std::size_t c = 1; c <= column_count_; ++c) blank_cells_.append(", ");
  pending_.reserve(tables_.member_count());
}

void MatrixRowBuilder::enter_file_of(std::size_t index) {
  const std::uint32_t file = nested_[index].first;
  if (file == 0 || file >= entered_for_row_.size() || entered_for_row_[file] == row_number_) {
    return;
  }
  entered_for_row_[file] = row_number_;
  pending_.push_back(static_cast<std::uint32_t>(index));
}

void MatrixRowBuilder::build(std::size_t file_index, MatrixRow& row,
                             std::vector<std::uint32_t>* via) {
  const std::uint32_t column_count = column_count_;
  const FileEntry& file = tables_.files.at(file_index);
  row.text.assign(file.base_name);
  if (row.text.size() < kNameWidth) row.text.resize(kNameWidth, ' ');
  row.name_length = row.text.size();
  row.text.append(blank_cells_);
  if (via != nullptr) via->assign(column_count + std::size_t{1}, 0);
  if (file.first_member == 0) return;

  ++row_number_;
  pending_.clear();
  RowCells cells(row, column_count, via);
  // Everything reached from one member the program copies, as far as files
  // not yet entered for this row lead.
  auto walk_from = [&](std::size_t k) {
    cells.set_through(column_of_[k]);
    enter_file_of(k);
    while (!pending_.empty()) {
      const NestedRun copy = nested_[pending_.back()];
      pending_.pop_back();
      for (std::size_t c = copy.first; c <= copy.last; ++c) {
        cells.mark(column_of_[c], Use::kIndirect);
        enter_file_of(c);
      }
    }
  };
  // A stopped scan left last_member 0: the program marks nothing.
  for (std::size_t k = file.first_member; k <= file.last_member; ++k) {
    cells.mark(column_of_[k], Use::kDirect);
  }
  if (via == nullptr) {
    // The marks do not depend on the order of the walks.
    for (std::size_t k = file.first_member; k <= file.last_member; ++k) walk_from(k);
    return;
  }
  direct_.clear();
  for (std::size_t k = file.first_member; k <= file.last_member; ++k) {
    direct_.push_back(static_cast<std::uint32_t>(k));
  }
  std::sort(direct_.begin(), direct_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::uint32_t column_a = column_of_[a];
    const std::uint32_t column_b = column_of_[b];
    return column_a != column_b ? column_a < column_b : a < b;
  });
  for (std::uint32_t k : direct_) walk_from(k);
}

}  // namespace mbrgrid
