#include "scan/member_files.h"

#include <algorithm>
#include <string>

namespace mbrgrid {

MemberFiles resolve_member_files(const Tables& tables) {
  MemberFiles resolved;
  resolved.file.assign(tables.member_count() + 1, 0);
  resolved.nested.assign(tables.member_count() + 1, NestedRun{});
  resolved.file_of_name.assign(tables.file_count() + 1, 0);

  // The copy-member files by base name, the first in scan order first among
  // equal names, so that a binary search finds the file a COPY means.
  std::vector<std::uint32_t> copy_files;
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    if (tables.files.at(i).kind == FileKind::kCopyMember) {
      copy_files.push_back(static_cast<std::uint32_t>(i));
    }
  }
  std::sort(copy_files.begin(), copy_files.end(), [&](std::uint32_t a, std::uint32_t b) {
    int order = compare_names(tables.files.at(a).base_name, tables.files.at(b).base_name);
    return order != 0 ? order < 0 : a < b;
  });
  for (std::size_t k = 0; k < copy_files.size(); ++k) {
    const bool first_of_name = k == 0 || !same_name(tables.files.at(copy_files[k - 1]).base_name,
                                                    tables.files.at(copy_files[k]).base_name);
    resolved.file_of_name[copy_files[k]] =
        first_of_name ? copy_files[k] : resolved.file_of_name[copy_files[k - 1]];
  }

  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    const std::string& name = tables.members.at(i).member_name;
    auto found = std::lower_bound(copy_files.begin(), copy_files.end(), name,
                                  [&](std::uint32_t file, const std::string& wanted) {
                                    return name_less(tables.files.at(file).base_name, wanted);
                                  });
    if (found == copy_files.end()) continue;
    const FileEntry& file = tables.files.at(*found);
    if (!same_name(file.base_name, name)) continue;
    resolved.file[i] = *found;
    if (file.first_member == 0) continue;
    resolved.nested[i] =
        NestedRun{file.first_member, std::max(file.first_member, file.last_member)};
  }
  return resolved;
}

}  // namespace mbrgrid
