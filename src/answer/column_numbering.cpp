#include "answer/column_numbering.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace mbrgrid {

ColumnNumbers number_member_columns(const Tables& tables, const ReachMarks& marks,
                                    const MemberFiles& member_files) {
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
  // The groups of a library's own file of a name, by name and library.
  std::map<std::pair<std::string_view, std::string_view>, std::uint32_t> library_group_of;
  // The groups of a folder's own file of a name, by name and file.
  std::map<std::pair<std::string_view, std::uint32_t>, std::uint32_t> folder_group_of;
  std::vector<Group> groups;
  std::vector<std::uint32_t> group_by_entry(count + 1, 0);
  for (std::uint32_t i = 1; i <= count; ++i) {
    const std::string_view name = tables.members.at(i).member_name;
    const auto next = static_cast<std::uint32_t>(groups.size());
    const std::uint32_t group =
        member_files.has_own_column(i)
            ? library_group_of.try_emplace({name, member_files.column_library(tables, i)}, next)
                  .first->second
        : member_files.found_through_folder(i)
            ? folder_group_of.try_emplace({name, member_files.file[i]}, next).first->second
            : group_of.try_emplace(name, next).first->second;
    if (group == next) groups.push_back(Group{i});
    group_by_entry[i] = group;
    if (marks.reached(i)) groups[group].reached = true;
  }
  std::vector<std::uint32_t> order(groups.size());
  for (std::uint32_t g = 0; g < order.size(); ++g) order[g] = g;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::uint32_t first_a = groups[a].first;
    const std::uint32_t first_b = groups[b].first;
    int by_name = compare_names(tables.members.at(first_a).member_name,
                                tables.members.at(first_b).member_name);
    // A library's own file of a name has its column after the name's.
    if (by_name == 0) {
      by_name = member_files.column_library(tables, first_a)
                    .compare(member_files.column_library(tables, first_b));
    }
    return by_name != 0 ? by_name < 0 : first_a < first_b;
  });
  for (std::uint32_t g : order) {
    if (groups[g].reached) groups[g].number = ++numbers.count;
  }
  for (std::uint32_t i = 1; i <= count; ++i) numbers.column[i] = groups[group_by_entry[i]].number;
  return numbers;
}

}  // namespace mbrgrid
