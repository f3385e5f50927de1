#include "matrix/column_numbering.h"

#include <algorithm>
#include <vector>

namespace mbrgrid {

void number_member_columns(Tables& tables, std::uint32_t& column_count, Console& console) {
  column_count = 0;
  const std::size_t count = tables.member_count();

  // The entries in ascending order of name, and of index among equal names:
  // each name's entries then stand together, in the order a forward search
  // through the table would meet them.
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::uint32_t>(i + 1);
  // A name found in a library's own file has a column after the name's.
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const MemberEntry& entry_a = tables.members.at(a);
    const MemberEntry& entry_b = tables.members.at(b);
    int by_name = compare_names(entry_a.member_name, entry_b.member_name);
    if (by_name == 0) by_name = entry_a.column_library().compare(entry_b.column_library());
    return by_name != 0 ? by_name < 0 : a < b;
  });

  std::size_t begin = 0;
  while (begin < count) {
    const MemberEntry& first = tables.members.at(order[begin]);
    std::size_t end = begin;
    bool unnumbered = false;
    bool reached = false;
    for (; end < count && tables.members.at(order[end]).member_name == first.member_name &&
           tables.members.at(order[end]).column_library() == first.column_library();
         ++end) {
      const MemberEntry& entry = tables.members.at(order[end]);
      if (entry.column_no != 0) continue;
      unnumbered = true;
      if (entry.reached) reached = true;
    }
    std::uint32_t number = 0;
    if (unnumbered) number = reached ? ++column_count : kNoColumn;
    for (std::size_t k = begin; k < end; ++k) {
      MemberEntry& entry = tables.members.at(order[k]);
      if (entry.column_no == 0) {
        entry.column_no = number;
      } else {
        console.show_line(kSearchErrorLine);
      }
    }
    begin = end;
  }
}

}  // namespace mbrgrid
