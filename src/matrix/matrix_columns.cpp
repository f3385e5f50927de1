#include "matrix/matrix_columns.h"

#include <algorithm>

namespace mbrgrid {

namespace {

// The columns that carry a name, in column order, which is the order of
// their names: a binary search finds a name's column.
std::vector<std::uint32_t> named_columns(const MatrixColumns& columns) {
  std::vector<std::uint32_t> named;
  named.reserve(columns.count);
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (columns.entry[column] != 0) named.push_back(column);
  }
  return named;
}

// The column of `name` among `named`, or 0.
std::uint32_t column_of(const Tables& tables, const MatrixColumns& columns,
                        const std::vector<std::uint32_t>& named, std::string_view name) {
  auto found = std::lower_bound(named.begin(), named.end(), name,
                                [&](std::uint32_t column, std::string_view wanted) {
                                  return name_less(columns.name(tables, column), wanted);
                                });
  if (found == named.end() || !same_name(columns.name(tables, *found), name)) return 0;
  return *found;
}

}  // namespace

MatrixColumns matrix_columns(const Tables& tables, const ColumnNumbers& numbers,
                             const MemberFiles& member_files) {
  MatrixColumns columns;
  const std::uint32_t column_count = numbers.count;
  columns.count = column_count;
  columns.entry.assign(column_count + std::size_t{1}, 0);
  columns.member_file_index.assign(column_count + std::size_t{1}, 0);
  columns.member_file.assign(column_count + std::size_t{1}, std::string());
  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    const std::uint32_t column = numbers.column[i];
    if (column >= 1 && column <= column_count && columns.entry[column] == 0) {
      columns.entry[column] = static_cast<std::uint32_t>(i);
      // Every entry of a name has the same file.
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
                                            const std::vector<std::string>& names, bool in_capitals,
                                            MatrixColumns& columns) {
  const std::vector<std::uint32_t> named = named_columns(columns);
  std::vector<bool> wanted(columns.count + std::size_t{1}, false);
  std::vector<std::string> unknown;
  for (const std::string& name : names) {
    const std::string compared = in_capitals ? in_ascii_capitals(name) : name;
    const std::uint32_t column = column_of(tables, columns, named, compared);
    if (column == 0) {
      unknown.push_back(name);
    } else {
      wanted[column] = true;
    }
  }
  columns.kept.clear();
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (wanted[column]) columns.kept.push_back(column);
  }
  return unknown;
}

}  // namespace mbrgrid
