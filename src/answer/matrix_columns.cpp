/*
 * Turns the column numbers given to member entries into data by column, then narrows what an
 * answer shows. matrix_columns fills the arrays and keeps every column; keep_named_columns
 * afterwards replaces just the kept list, so count and the arrays still describe the whole matrix.
 */
#include "answer/matrix_columns.h"

#include <algorithm>

namespace mbrgrid {

namespace {

// The columns that carry a name, in column order.
std::vector<std::uint32_t> named_columns(const MatrixColumns& columns) {
  std::vector<std::uint32_t> named;
  named.reserve(columns.count);
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (columns.entry[column] != 0) named.push_back(column);
  }
  return named;
}

}  // namespace

MatrixColumns matrix_columns(const Tables& tables, const ColumnNumbers& numbers,
                             const MemberFiles& member_files) {
  MatrixColumns columns;
  const std::uint32_t column_count = numbers.count;
  columns.count = column_count;
  // Slot 0 stays unused so that column numbers, which start at 1, index the arrays directly.
  columns.entry.assign(column_count + std::size_t{1}, 0);
  columns.member_file_index.assign(column_count + std::size_t{1}, 0);
  columns.member_file.assign(column_count + std::size_t{1}, std::string());
  columns.library.assign(column_count + std::size_t{1}, std::string_view());
  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    const std::uint32_t column = numbers.column[i];
    // Several entries can share a column: the first one claims it and later ones are passed over.
    // An entry numbered 0 or above the count fills no column.
    if (column >= 1 && column <= column_count && columns.entry[column] == 0) {
      columns.entry[column] = static_cast<std::uint32_t>(i);
      // Every entry of a column has the same file: the name's, one
      // library's own, or one folder's own.
      columns.library[column] = member_files.column_library(tables, i);
      const std::uint32_t file = member_files.file[i];
      columns.member_file_index[column] = file;
      if (file != 0) columns.member_file[column] = tables.files.at(file).path;
    }
  }
  columns.kept.reserve(column_count);
  for (std::uint32_t column = 1; column <= column_count; ++column) columns.kept.push_back(column);
  return columns;
}

std::vector<std::string> keep_named_columns(const Tables& tables,
                                            const std::vector<std::string>& names,
                                            MatrixColumns& columns) {
  // The column names in capitals, in their order: names in other cases are
  // rare, so the order is mostly the columns' own.
  std::vector<std::pair<std::string, std::uint32_t>> by_capitals;
  // Columns without an entry have no name to compare and are left out.
  for (std::uint32_t column : named_columns(columns)) {
    by_capitals.emplace_back(in_ascii_capitals(columns.name(tables, column)), column);
  }
  std::stable_sort(by_capitals.begin(), by_capitals.end(),
                   [](const auto& a, const auto& b) { return name_less(a.first, b.first); });
  std::vector<bool> wanted(columns.count + std::size_t{1}, false);
  std::vector<std::string> unknown;
  for (const std::string& name : names) {
    const std::string compared = in_ascii_capitals(name);
    auto found = std::lower_bound(
        by_capitals.begin(), by_capitals.end(), compared,
        [](const auto& entry, const std::string& key) { return name_less(entry.first, key); });
    // lower_bound gives the first name not less than the one sought, so AB among A, B and C lands
    // on B and must still be tested for equality.
    if (found == by_capitals.end() || !same_name(found->first, compared)) {
      unknown.push_back(name);
      continue;
    }
    // Names equal in capitals stand side by side after the sort, so MIXED and Mixed are both
    // taken.
    for (; found != by_capitals.end() && same_name(found->first, compared); ++found) {
      wanted[found->second] = true;
    }
  }
  // Reading the flags by number gives ascending columns, each once, however the names were ordered
  // or repeated. An empty list of names leaves nothing kept.
  columns.kept.clear();
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (wanted[column]) columns.kept.push_back(column);
  }
  return unknown;
}

}  // namespace mbrgrid
