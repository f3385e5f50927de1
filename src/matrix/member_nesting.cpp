/*
 * Lists for each matrix column the columns its member's file copies, going from the column to its
 * first entry and from there over the range of entries nested in that file.
 */
#include "matrix/member_nesting.h"

#include <algorithm>

namespace mbrgrid {

std::vector<std::vector<std::uint32_t>> member_copies(const Tables& tables,
                                                      const MatrixColumns& columns) {
  std::vector<std::vector<std::uint32_t>> copies(columns.count + std::size_t{1});
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (columns.entry[column] == 0) continue;
    const MemberEntry& member = tables.members.at(columns.entry[column]);
    if (member.nested_first == 0) continue;
    std::vector<std::uint32_t>& copied = copies[column];
    for (std::uint32_t i = member.nested_first; i <= member.nested_last; ++i) {
      const std::uint32_t copied_column = tables.members.at(i).column_no;
      // Column 0 or a number past the count has no place in the result.
      if (copied_column >= 1 && copied_column <= columns.count) copied.push_back(copied_column);
    }
    std::sort(copied.begin(), copied.end());
    // Only neighbouring duplicates are removed, hence the sort before: 3, 1, 3 becomes 1, 3.
    copied.erase(std::unique(copied.begin(), copied.end()), copied.end());
  }
  return copies;
}

}  // namespace mbrgrid
