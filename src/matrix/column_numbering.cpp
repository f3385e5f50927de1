#include "matrix/column_numbering.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mbrgrid {

void number_member_columns(Tables& tables, std::uint32_t& column_count, Console& console) {
  column_count = 0;
  const std::size_t count = tables.member_count();

  // The entries grouped by name in one pass, each group's entries in index
  // order, the order a forward search through the table would meet them.
  // Only the distinct names are sorted: a shop has a few thousand of them
  // among hundreds of thousands of entries.
  std::unordered_map<std::string_view, std::uint32_t> group_of;
  group_of.reserve(count);
  std::vector<std::uint32_t> first;               // by group: its first entry
  std::vector<std::uint32_t> last;                // by group: its last entry so far
  std::vector<std::uint32_t> next(count + 1, 0);  // by entry: the next of its group, or 0
  for (std::uint32_t i = 1; i <= count; ++i) {
    const auto [found, added] = group_of.try_emplace(tables.members.at(i).member_name,
                                                     static_cast<std::uint32_t>(first.size()));
    if (added) {
      first.push_back(i);
      last.push_back(i);
    } else {
      next[last[found->second]] = i;
      last[found->second] = i;
    }
  }
  // The groups in ascending order of name.
  std::vector<std::uint32_t> order(first.size());
  for (std::uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    int by_name = compare_names(tables.members.at(first[a]).member_name,
                                tables.members.at(first[b]).member_name);
    return by_name != 0 ? by_name < 0 : first[a] < first[b];
  });

  for (std::uint32_t group : order) {
    bool unnumbered = false;
    bool reached = false;
    for (std::uint32_t k = first[group]; k != 0; k = next[k]) {
      const MemberEntry& entry = tables.members.at(k);
      if (entry.column_no != 0) continue;
      unnumbered = true;
      if (entry.reached) reached = true;
    }
    std::uint32_t number = 0;
    if (unnumbered) number = reached ? ++column_count : kNoColumn;
    for (std::uint32_t k = first[group]; k != 0; k = next[k]) {
      MemberEntry& entry = tables.members.at(k);
      if (entry.column_no == 0) {
        entry.column_no = number;
      } else {
        console.show_line(kSearchErrorLine);
      }
    }
  }
}

}  // namespace mbrgrid
