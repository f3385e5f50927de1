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
    // A column without an entry has no name to compare and would otherwise pass for one with an
    // empty name.
    if (columns.entry[column] != 0) named.push_back(column);
  }
  return named;
}

// The columns of `name` among `named`: the name's, then its libraries'.
template <typename Each>
void for_columns_of(const Tables& tables, const MatrixColumns& columns,
                    const std::vector<std::uint32_t>& named, std::string_view name, Each each) {
  auto found = std::lower_bound(named.begin(), named.end(), name,
                                [&](std::uint32_t column, std::string_view wanted) {
                                  return name_less(columns.name(tables, column), wanted);
                                });
  for (; found != named.end() && same_name(columns.name(tables, *found), name); ++found) {
    each(*found);
  }
}

}  // namespace

MatrixColumns matrix_columns(const Tables& tables, std::uint32_t column_count) {
  MatrixColumns columns;
  columns.count = column_count;
  columns.entry.assign(column_count + std::size_t{1}, 0);
  columns.member_file.assign(column_count + std::size_t{1}, std::string());
  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    const std::uint32_t column = tables.members.at(i).column_no;
    if (column >= 1 && column <= column_count && columns.entry[column] == 0) {
      columns.entry[column] = static_cast<std::uint32_t>(i);
    }
  }
  columns.kept.reserve(column_count);
  for (std::uint32_t column = 1; column <= column_count; ++column) columns.kept.push_back(column);
  return columns;
}

void find_member_files(const Tables& tables, MatrixColumns& columns) {
  const std::vector<std::uint32_t> named = named_columns(columns);
  for (const FileEntry& file : tables.files.entries()) {
    if (file.kind != FileKind::kCopyMember) continue;
    // The first file of the name (in the column's library) is the member's;
    // a path is never empty.
    for_columns_of(tables, columns, named, file.base_name, [&](std::uint32_t column) {
      const std::string_view library = columns.library(tables, column);
      if (columns.member_file[column].empty() && (library.empty() || library == file.library)) {
        columns.member_file[column] = file.path;
      }
    });
  }
}

std::vector<std::string> keep_named_columns(const Tables& tables,
                                            const std::vector<std::string>& names,
                                            MatrixColumns& columns) {
  // The column names in capitals, in their order: names in other cases are
  // rare, so the order is mostly the columns' own.
  std::vector<std::pair<std::string, std::uint32_t>> by_capitals;
  for (std::uint32_t column : named_columns(columns)) {
    by_capitals.emplace_back(in_ascii_capitals(columns.name(tables, column)), column);
  }
  std::stable_sort(by_capitals.begin(), by_capitals.end(),
                   [](const auto& a, const auto& b) { return name_less(a.first, b.first); });
  // Marking columns first and listing them afterwards gives ascending order and no duplicates,
  // however the names are ordered or repeated.
  std::vector<bool> wanted(columns.count + std::size_t{1}, false);
  std::vector<std::string> unknown;
  for (const std::string& name : names) {
    const std::string compared = in_ascii_capitals(name);
    auto found = std::lower_bound(
        by_capitals.begin(), by_capitals.end(), compared,
        [](const auto& entry, const std::string& key) { return name_less(entry.first, key); });
    // The search stops at the first name not less than the one sought, which may be another name:
    // AB among A, B and C stops at B.
    if (found == by_capitals.end() || !same_name(found->first, compared)) {
      unknown.push_back(name);
      continue;
    }
    // Columns equal in capitals lie side by side after the sort, so the run covers MIXED and
    // Mixed, and each library's column of the name.
    for (; found != by_capitals.end() && same_name(found->first, compared); ++found) {
      wanted[found->second] = true;
    }
  }
  // With no names given, or none known, the kept list ends up empty.
  columns.kept.clear();
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (wanted[column]) columns.kept.push_back(column);
  }
  return unknown;
}

}  // namespace mbrgrid
