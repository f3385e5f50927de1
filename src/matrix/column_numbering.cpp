#include "matrix/column_numbering.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>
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
  // The groups of a library's own file of a name, by name and library.
  std::map<std::pair<std::string_view, std::string_view>, std::uint32_t> library_group_of;
  std::vector<Group> groups;
  std::vector<std::uint32_t> group_by_entry(count + 1, 0);
  for (std::uint32_t i = 1; i <= count; ++i) {
    const MemberEntry& entry = tables.members.at(i);
    const auto next = static_cast<std::uint32_t>(groups.size());
    const std::uint32_t index =
        entry.through_library
            ? library_group_of.try_emplace({entry.member_name, entry.library}, next).first->second
            : group_of.try_emplace(entry.member_name, next).first->second;
    if (index == next) groups.push_back(Group{i});
    Group& group = groups[index];
    group_by_entry[i] = index;
    if (entry.column_no != 0) continue;
    group.unnumbered = true;
    if (entry.reached) group.reached = true;
  }
  std::vector<std::uint32_t> order(groups.size());
  for (std::uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const MemberEntry& entry_a = tables.members.at(groups[a].first);
    const MemberEntry& entry_b = tables.members.at(groups[b].first);
    int by_name = compare_names(entry_a.member_name, entry_b.member_name);
    // A library's own file of a name has its column after the name's.
    if (by_name == 0) by_name = entry_a.column_library().compare(entry_b.column_library());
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
