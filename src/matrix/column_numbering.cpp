#include "matrix/column_numbering.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mbrgrid {

void number_member_columns(Tables& tables, std::uint32_t& column_count, Console& console) {
  column_count = 0;
  const std::size_t count = tables.member_count();

  // The entries grouped by name in one pass over the table, and only the
  // distinct names sorted: a shop has a few thousand of them among hundreds
  // of thousands of entries. Every pass goes through the table in order.
  struct Group {
    std::uint32_t first = 0;  // its first entry, which names it
    bool unnumbered = false;  // some entry still has column 0
    bool reached = false;     // and one of those is reached
    std::uint32_t number = 0;
  };
  std::unordered_map<std::string_view, std::uint32_t> group_of;
  std::vector<Group> groups;
  std::vector<std::uint32_t> group_by_entry(count + 1, 0);
  for (std::uint32_t i = 1; i <= count; ++i) {
    const MemberEntry& entry = tables.members.at(i);
    const auto [found, added] =
        group_of.try_emplace(entry.member_name, static_cast<std::uint32_t>(groups.size()));
    if (added) groups.push_back(Group{i});
    Group& group = groups[found->second];
    group_by_entry[i] = found->second;
    if (entry.column_no != 0) continue;
    group.unnumbered = true;
    if (entry.reached) group.reached = true;
  }
  std::vector<std::uint32_t> order(groups.size());
  for (std::uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    int by_name = compare_names(tables.members.at(groups[a].first).member_name,
                                tables.members.at(groups[b].first).member_name);
    return by_name != 0 ? by_name < 0 : groups[a].first < groups[b].first;
  });
  for (std::uint32_t g : order) {
    Group& group = groups[g];
    if (group.unnumbered) group.number = group.reached ? ++column_count : kNoColumn;
  }
  for (std::uint32_t i = 1; i <= count; ++i) {
    MemberEntry& entry = tables.members.at(i);
    if (entry.column_no == 0) {
      entry.column_no = groups[group_by_entry[i]].number;
    } else {
      console.show_line(kSearchErrorLine);
    }
  }
}

}  // namespace mbrgrid
