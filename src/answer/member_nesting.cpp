/*
 * Goes from each matrix column to its member entry, from there to the run of entries in the
 * member's file, and turns that run into columns.
 */
#include "answer/member_nesting.h"

#include <algorithm>

namespace mbrgrid {

std::vector<std::vector<std::uint32_t>> member_copies(const Answer& answer) {
  const MatrixColumns& columns = answer.columns;
  std::vector<std::vector<std::uint32_t>> copies(columns.count + std::size_t{1});
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    if (columns.entry[column] == 0) continue;
    const NestedRun& nested = answer.member_files.nested[columns.entry[column]];
    if (nested.first == 0) continue;
    std::vector<std::uint32_t>& copied = copies[column];
    for (std::uint32_t i = nested.first; i <= nested.last; ++i) {
      // Entries without a column fall outside this range and are left out.
      const std::uint32_t copied_column = answer.numbers.column[i];
      if (copied_column >= 1 && copied_column <= columns.count) copied.push_back(copied_column);
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(copied.begin(), copied.end());
    copied.erase(std::unique(copied.begin(), copied.end()), copied.end());
  }
  return copies;
}

}  // namespace mbrgrid
