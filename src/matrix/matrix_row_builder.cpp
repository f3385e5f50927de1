#include "matrix/matrix_row_builder.h"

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
      if (cell == ' ') cell = 'D';
      if (cell == 'I') cell = 'B';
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

MatrixRowBuilder::MatrixRowBuilder(const Tables& tables)
    : tables_(tables), entered_for_row_(tables.member_count() + 1, 0) {
  // The files waiting on a walk are few: the storage grows to what the
  // largest row needs and is kept, not set aside for the whole table on
  // every worker.
}

void MatrixRowBuilder::build(std::uint32_t column_count, std::size_t file_index, MatrixRow& row) {
  build(column_count, file_index, row, nullptr);
}

void MatrixRowBuilder::enter_file_of(std::size_t index) {
  const std::uint32_t file = tables_.members.at(index).nested_first;
  if (file == 0 || file >= entered_for_row_.size() || entered_for_row_[file] == row_number_) {
    return;
  }
  entered_for_row_[file] = row_number_;
  pending_.push_back(static_cast<std::uint32_t>(index));
}

void MatrixRowBuilder::build(std::uint32_t column_count, std::size_t file_index, MatrixRow& row,
                             std::vector<std::uint32_t>* via) {
  const FileEntry& file = tables_.files.at(file_index);
  row.text.assign(file.base_name);
  if (row.text.size() < kNameWidth) row.text.resize(kNameWidth, ' ');
  row.name_length = row.text.size();
  for (std::size_t c = 1; c <= column_count; ++c) row.text.append(", ");
  if (via != nullptr) via->assign(column_count + std::size_t{1}, 0);
  if (file.first_member == 0) return;

  ++row_number_;
  pending_.clear();
  RowCells cells(row, column_count, via);
  // Everything reached from one member the program copies, as far as files
  // not yet entered for this row lead.
  auto walk_from = [&](std::size_t k) {
    cells.set_through(tables_.members.at(k).column_no);
    enter_file_of(k);
    while (!pending_.empty()) {
      const MemberEntry& copy = tables_.members.at(pending_.back());
      pending_.pop_back();
      for (std::size_t c = copy.nested_first; c <= copy.nested_last; ++c) {
        cells.mark(tables_.members.at(c).column_no, Use::kIndirect);
        enter_file_of(c);
      }
    }
  };
  // A stopped scan left last_member 0: the program marks nothing.
  for (std::size_t k = file.first_member; k <= file.last_member; ++k) {
    cells.mark(tables_.members.at(k).column_no, Use::kDirect);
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
    const std::uint32_t column_a = tables_.members.at(a).column_no;
    const std::uint32_t column_b = tables_.members.at(b).column_no;
    return column_a != column_b ? column_a < column_b : a < b;
  });
  for (std::uint32_t k : direct_) walk_from(k);
}

void build_matrix_row(const Tables& tables, std::uint32_t column_count, std::size_t file_index,
                      MatrixRow& row) {
  MatrixRowBuilder builder(tables);
  builder.build(column_count, file_index, row);
}

}  // namespace mbrgrid
