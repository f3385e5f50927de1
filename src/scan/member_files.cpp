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

// The first file of each name in each folder list, and the file each member
// entry stands in.
class FolderSearch {
 public:
  FolderSearch(const Tables& tables, const FolderLibraries& folders) : folders_(folders) {
    if (folders.empty()) return;
    first_of_name_.resize(folders.lists.size());
    for (std::size_t list = 1; list < folders.lists.size(); ++list) {
      for (const std::uint32_t file : folders.lists[list]) {
        first_of_name_[list].try_emplace(tables.files.at(file).base_name, file);
      }
    }
    // The runs of the files are consecutive in file order: an entry stands
    // in the last file whose run begins at or before it.
    owner_.assign(tables.member_count() + 1, 0);
    std::uint32_t file = 0;
    std::size_t next_file = 1;
    for (std::size_t entry = 1; entry <= tables.member_count(); ++entry) {
      while (next_file <= tables.file_count() &&
             (tables.files.at(next_file).first_member == 0 ||
              tables.files.at(next_file).first_member <= entry)) {
        if (tables.files.at(next_file).first_member != 0) {
          file = static_cast<std::uint32_t>(next_file);
        }
        ++next_file;
      }
      owner_[entry] = file;
    }
  }

  bool active() const { return !first_of_name_.empty(); }
  // The file of `name` in the list of `file`, or 0.
  std::uint32_t in_list_of(std::size_t file, std::string_view name) const {
    const std::uint32_t list = folders_.list_of(file);
    if (list == 0 || list >= first_of_name_.size()) return 0;
    const auto found = first_of_name_[list].find(name);
    return found == first_of_name_[list].end() ? 0 : found->second;
  }
  std::uint32_t owner(std::size_t entry) const { return entry < owner_.size() ? owner_[entry] : 0; }

 private:
  const FolderLibraries& folders_;
  std::vector<std::unordered_map<std::string_view, std::uint32_t>> first_of_name_;
  std::vector<std::uint32_t> owner_;
};

}  // namespace

MemberFiles resolve_member_files(const Tables& tables, const FolderLibraries& folders) {
  MemberFiles resolved;
  resolved.file.assign(tables.member_count() + 1, 0);
  resolved.nested.assign(tables.member_count() + 1, NestedRun{});
  resolved.file_of_name.assign(tables.file_count() + 1, 0);
  if (!tables.rules.libraries.empty()) {
    resolved.through_library.assign(tables.member_count() + 1, false);
    resolved.library_missed.assign(tables.member_count() + 1, false);
  }
  const FolderSearch folder_search(tables, folders);
  if (folder_search.active()) resolved.through_folder.assign(tables.member_count() + 1, false);

  // The copy-member files by base name, the first in scan order kept for a
  // name, so that one look-up finds the file a COPY means. Names are kept
  // without padding, so the same name is the same text.
  std::unordered_map<std::string_view, std::uint32_t> copy_file_of;
  // The same for each library's files, by library and name.
  std::unordered_map<std::string, std::uint32_t> library_file_of;
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind != FileKind::kCopyMember) continue;
    if (folders.only_in_folders(i)) {
      const std::uint32_t first = folder_search.in_list_of(i, file.base_name);
      resolved.file_of_name[i] = first == 0 ? static_cast<std::uint32_t>(i) : first;
      continue;
    }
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
    if (folder_search.active()) {
      const std::uint32_t in_folder =
          folder_search.in_list_of(folder_search.owner(i), entry.member_name);
      if (in_folder != 0 && in_folder != file_index) {
        resolved.through_folder[i] = true;
        file_index = in_folder;
      }
    }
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
