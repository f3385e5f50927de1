#include "scan/table_ops.h"

namespace mbrgrid {

void clear_tables(Tables& tables) {
  tables.files.clear();
  tables.members.clear();
}

bool add_file_entry(Tables& tables, std::string_view delivered_name, bool copy_pass) {
  if (tables.file_count >= FileTable::capacity()) return false;
  ++tables.file_count;
  FileEntry& entry = tables.files.at(tables.file_count);
  std::string_view base = delivered_name.substr(0, delivered_name.find_first_of(". "));
  entry.base_name = make_name(base);
  entry.file_name = fixed_text<15>(delivered_name);
  if (copy_pass) entry.kind = 'C';
  return true;
}

bool record_member(Tables& tables, Console& console, std::string_view name, std::uint32_t line_no) {
  FileEntry& file = tables.files.at(tables.file_count);
  // A stored name equals `name` only when `name`, padded, is its 8
  // characters: a longer name never equals a stored one, and the walk could
  // only end at a blank entry or past the table. The name is stripped once
  // here, not at every entry walked.
  std::string_view bare = name;
  while (!bare.empty() && bare.back() == ' ') bare.remove_suffix(1);
  if (file.first_member != 0 && bare.size() <= kNameWidth) {
    const Name wanted = make_name(bare);
    for (std::size_t i = file.first_member; i <= MemberTable::capacity(); ++i) {
      MemberEntry& entry = tables.members.at(i);
      if (is_blank(entry.member_name)) break;
      if (entry.member_name == wanted) {
        ++entry.use_count;
        return false;
      }
    }
  }
  if (tables.member_count >= MemberTable::capacity()) {
    console.show_line(kTableOverflowLine);
    return true;
  }
  ++tables.member_count;
  MemberEntry& entry = tables.members.at(tables.member_count);
  entry.member_name = make_name(name);
  entry.use_count = 1;
  entry.first_line = line_no % 100000;
  if (file.first_member == 0) file.first_member = tables.member_count;
  return false;
}

}  // namespace mbrgrid
