#include "scan/member_files.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mbrgrid {

namespace {

// A library and a name as one key; no name holds a line end.
std::string library_key(std::string_view library, std::string_view name) {
  std::string key(library);
  key += '\n';
  key += name;
  return key;
}

}  // namespace

MemberFiles resolve_member_files(const Tables& tables) {
  MemberFiles resolved;
  resolved.file.assign(tables.member_count() + 1, 0);
  resolved.nested.assign(tables.member_count() + 1, NestedRun{});
  resolved.file_of_name.assign(tables.file_count() + 1, 0);
  if (!tables.rules.libraries.empty()) {
    resolved.through_library.assign(tables.member_count() + 1, false);
    resolved.library_missed.assign(tables.member_count() + 1, false);
  }

  // The copy-member files by base name, the first in scan order kept for a
  // name, so that one look-up finds the file a COPY means. Names are kept
  // without padding, so the same name is the same text.
  std::unordered_map<std::string_view, std::uint32_t> copy_file_of;
  // The same for each library's files, by library and name.
  std::unordered_map<std::string, std::uint32_t> library_file_of;
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind != FileKind::kCopyMember) continue;
    const auto found = copy_file_of.try_emplace(file.base_name, static_cast<std::uint32_t>(i));
    resolved.file_of_name[i] = found.first->second;
    if (!file.library.empty()) {
      library_file_of.try_emplace(library_key(file.library, file.base_name),
                                  static_cast<std::uint32_t>(i));
    }
  }

  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    const MemberEntry& entry = tables.members.at(i);
    const auto found = copy_file_of.find(entry.member_name);
    std::uint32_t file_index = found == copy_file_of.end() ? 0 : found->second;
    if (!entry.library.empty() && !tables.rules.libraries.empty()) {
      const auto in_library = library_file_of.find(library_key(entry.library, entry.member_name));
      if (in_library != library_file_of.end()) {
        resolved.through_library[i] = in_library->second != file_index;
        file_index = in_library->second;
      } else {
        resolved.library_missed[i] = true;
      }
    }
    if (file_index == 0) continue;
    resolved.file[i] = file_index;
    const FileEntry& file = tables.files.at(file_index);
    if (file.first_member == 0) continue;
    resolved.nested[i] =
        NestedRun{file.first_member, std::max(file.first_member, file.last_member)};
  }
  return resolved;
}

}  // namespace mbrgrid
