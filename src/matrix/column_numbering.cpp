#include "matrix/column_numbering.h"

#include <algorithm>

namespace mbrgrid {

ColumnNumbers number_member_columns(const Tables& tables, const ReachMarks& marks) {
  ColumnNumbers numbers;
  const std::size_t count = tables.member_count();
  numbers.column.assign(count + 1, kNoColumn);

  // The entries in ascending order of name, and of index among equal names:
  // each name's entries then stand together.
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i + 1);
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    int by_name = compare_names(tables.members.at(a).member_name, tables.members.at(b).member_name);
    return by_name != 0 ? by_name < 0 : a < b;
  });

  std::size_t begin = 0;
  while (begin < count) {
    const std::string& name = tables.members.at(order[begin]).member_name;
    std::size_t end = begin;
    bool reached = false;
    for (; end < count && tables.members.at(order[end]).member_name == name; ++end) {
      if (marks.reached(order[end])) reached = true;
    }
    const std::uint32_t number = reached ? ++numbers.count : kNoColumn;
    for (std::size_t k = begin; k < end; ++k) numbers.column[order[k]] = number;
    begin = end;
  }
  return numbers;
}

}  // namespace mbrgrid
