#include "matrix/column_numbering.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace mbrgrid {

ColumnNumbers number_member_columns(const Tables& tables, const ReachMarks& marks) {
  ColumnNumbers numbers;
  const std::size_t count = tables.member_count();
  numbers.column.assign(count + 1, kNoColumn);

  // The entries grouped by name in one pass over the table, and only the
  // distinct names sorted: a shop has a few thousand of them among hundreds
  // of thousands of entries. Every pass goes through the table in order.
  struct Group {
    std::uint32_t first = 0;  // its first entry, which names it
    bool reached = false;     // one of its entries is reached
    std::uint32_t number = kNoColumn;
  };
  std::unordered_map<std::string_view, std::uint32_t> group_of;
  std::vector<Group> groups;
  std::vector<std::uint32_t> group_by_entry(count + 1, 0);
  for (std::uint32_t i = 1; i <= count; ++i) {
    const auto [found, added] = group_of.try_emplace(tables.members.at(i).member_name,
                                                     static_cast<std::uint32_t>(groups.size()));
    if (added) groups.push_back(Group{i});
    group_by_entry[i] = found->second;
    if (marks.reached(i)) groups[found->second].reached = true;
  }
  std::vector<std::uint32_t> order(groups.size());
  for (std::uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    int by_name = compare_names(tables.members.at(groups[a].first).member_name,
                                tables.members.at(groups[b].first).member_name);
    return by_name != 0 ? by_name < 0 : groups[a].first < groups[b].first;
  });
  for (std::uint32_t g : order) {
    if (groups[g].reached) groups[g].number = ++numbers.count;
  }
  for (std::uint32_t i = 1; i <= count; ++i) numbers.column[i] = groups[group_by_entry[i]].number;
  return numbers;
}

}  // namespace mbrgrid
