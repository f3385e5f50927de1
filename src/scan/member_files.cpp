#include "scan/member_files.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace mbrgrid {

MemberFiles resolve_member_files(const Tables& tables) {
  MemberFiles resolved;
  resolved.file.assign(tables.member_count() + 1, 0);
  resolved.nested.assign(tables.member_count() + 1, NestedRun{});
  resolved.file_of_name.assign(tables.file_count() + 1, 0);

  // The copy-member files by base name, the first in scan order kept for a
  // name, so that one look-up finds the file a COPY means. Names are kept
  // without padding, so the same name is the same text.
  std::unordered_map<std::string_view, std::uint32_t> copy_file_of;
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind != FileKind::kCopyMember) continue;
    const auto found = copy_file_of.try_emplace(file.base_name, static_cast<std::uint32_t>(i));
    resolved.file_of_name[i] = found.first->second;
  }

  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    const auto found = copy_file_of.find(tables.members.at(i).member_name);
    if (found == copy_file_of.end()) continue;
    resolved.file[i] = found->second;
    const FileEntry& file = tables.files.at(found->second);
    if (file.first_member == 0) continue;
    resolved.nested[i] =
        NestedRun{file.first_member, std::max(file.first_member, file.last_member)};
  }
  return resolved;
}

}  // namespace mbrgrid
