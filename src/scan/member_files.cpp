#include "scan/member_files.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "scan/name.h"

namespace mbrgrid {

namespace {

// A library and a name as one key; no name holds a line end.
std::string library_key(std::string_view library, std::string_view name) {
  std::string key(library);
  key += '\n';
  key += name;
  return key;
}

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool is_absolute(std::string_view path) {
  return (!path.empty() && is_separator(path[0])) ||
         (path.size() >= 2 && path[1] == ':' &&
          ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z'));
}

// The folder of a file's path as the run found it; "." for none.
std::string_view folder_of(std::string_view path) {
  const std::size_t cut = path.find_last_of("/\\");
  if (cut == std::string_view::npos) return ".";
  return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

// The endings a compiler tries after a name without a period, after the
// name alone; letters compare in any case, so each is tried once.
constexpr std::array<std::string_view, 4> kEndings = {"", ".CPY", ".CBL", ".COB"};

// The look-up of literal paths among the copy-member files.
class PathSearch {
 public:
  // The include folders are those of the files of the run's search order;
  // a file with a folder list (see folder_libraries.h) searches the folders
  // of its list's files first.
  PathSearch(const Tables& tables, const FolderLibraries& folders) {
    std::unordered_set<std::string> seen;
    for (std::size_t i = 1; i <= tables.file_count(); ++i) {
      const FileEntry& file = tables.files.at(i);
      if (file.kind != FileKind::kCopyMember) continue;
      file_at_.try_emplace(key_of(file.path), static_cast<std::uint32_t>(i));
      if (folders.only_in_folders(i)) continue;
      std::string folder = lexical_path(folder_of(file.path));
      if (seen.insert(folder).second) include_folders_.push_back(std::move(folder));
    }
    list_folders_.resize(folders.lists.size());
    for (std::size_t list = 1; list < folders.lists.size(); ++list) {
      std::unordered_set<std::string> in_list;
      for (const std::uint32_t i : folders.lists[list]) {
        std::string folder = lexical_path(folder_of(tables.files.at(i).path));
        if (in_list.insert(folder).second) list_folders_[list].push_back(std::move(folder));
      }
    }
  }

  // The file a COPY of `name` IN `library` (empty: none) brings in, from a
  // file in `folder` (empty: a copy-member file, whose program is not
  // known); 0 for none. Sets *without_library when it was found only with
  // the library left out.
  std::uint32_t find(std::string_view folder, std::uint32_t list, std::string_view library,
                     std::string_view name, bool* without_library) {
    list_ = list < list_folders_.size() ? list : 0;
    std::string key(folder);
    key += '\n';
    key += std::to_string(list_);
    key += '\n';
    key += library;
    key += '\n';
    key += name;
    auto known = known_.find(key);
    if (known == known_.end()) {
      Found found;
      if (!library.empty()) found.file = find_anywhere(folder, library, name);
      if (found.file == 0) {
        found.file = find_anywhere(folder, {}, name);
        found.without_library = found.file != 0 && !library.empty();
      }
      known = known_.emplace(std::move(key), found).first;
    }
    *without_library = known->second.without_library;
    return known->second.file;
  }

 private:
  struct Found {
    std::uint32_t file = 0;
    bool without_library = false;
  };

  static std::string key_of(std::string_view path) { return in_ascii_capitals(lexical_path(path)); }

  // LIBRARY/NAME (or NAME) in the program's folder, in the run's, then in
  // each include folder; an absolute path only where it points.
  std::uint32_t find_anywhere(std::string_view folder, std::string_view library,
                              std::string_view name) {
    std::string relative(library);
    if (!relative.empty()) relative += '/';
    relative += name;
    const bool has_period = name.find('.') != std::string_view::npos;
    if (is_absolute(relative)) return find_at("", relative, has_period);
    if (!folder.empty()) {
      if (std::uint32_t file = find_at(folder, relative, has_period)) return file;
    }
    // The folder the run started in: a build from the top of the tree.
    if (std::uint32_t file = find_at(".", relative, has_period)) return file;
    if (list_ != 0) {
      for (const std::string& include : list_folders_[list_]) {
        if (std::uint32_t file = find_at(include, relative, has_period)) return file;
      }
    }
    for (const std::string& include : include_folders_) {
      if (std::uint32_t file = find_at(include, relative, has_period)) return file;
    }
    return 0;
  }

  // The file at FOLDER/RELATIVE, or with an ending when the name holds no
  // period.
  std::uint32_t find_at(std::string_view folder, std::string_view relative, bool has_period) {
    std::string path(folder);
    if (!path.empty()) path += '/';
    path += relative;
    for (std::string_view ending : kEndings) {
      if (has_period && !ending.empty()) break;
      auto found = file_at_.find(key_of(path + std::string(ending)));
      if (found != file_at_.end()) return found->second;
    }
    return 0;
  }

  std::unordered_map<std::string, std::uint32_t> file_at_;
  std::vector<std::string> include_folders_;            // in scan order
  std::vector<std::vector<std::string>> list_folders_;  // by folder list, from 1
  std::uint32_t list_ = 0;                              // the list of the look-up at hand
  std::unordered_map<std::string, Found> known_;
};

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

std::string lexical_path(std::string_view path) {
  std::vector<std::string_view> parts;
  std::string root;
  if (path.size() >= 2 && path[1] == ':') {
    root = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  if (!path.empty() && is_separator(path[0])) root += '/';
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (root.empty()) {
        parts.push_back(part);  // above the start: kept
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string normal = root;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) normal += '/';
    normal += parts[i];
  }
  return normal.empty() ? std::string(".") : normal;
}

std::string_view MemberFiles::column_library(const Tables& tables, std::size_t index) const {
  if (found_through_library(index)) return tables.members.at(index).library;
  if (found_through_path(index)) return folder_of(tables.files.at(file[index]).path);
  return {};
}

MemberFiles resolve_member_files(const Tables& tables, const FolderLibraries& folders) {
  MemberFiles resolved;
  resolved.file.assign(tables.member_count() + 1, 0);
  resolved.nested.assign(tables.member_count() + 1, NestedRun{});
  resolved.file_of_name.assign(tables.file_count() + 1, 0);
  resolved.brought_in.assign(tables.file_count() + 1, false);
  resolved.brought_in_by_path.assign(tables.file_count() + 1, false);
  if (!tables.rules.libraries.empty()) {
    resolved.through_library.assign(tables.member_count() + 1, false);
    resolved.library_missed.assign(tables.member_count() + 1, false);
  }
  if (tables.rules.whole_names) {
    resolved.through_path.assign(tables.member_count() + 1, false);
    resolved.path_missed.assign(tables.member_count() + 1, false);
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
    // A file a later --library pattern found again is in that library too.
    for (const std::string& library : file.more_libraries) {
      library_file_of.try_emplace(library_key(library, file.base_name),
                                  static_cast<std::uint32_t>(i));
    }
  }

  // Only names kept whole keep the literals the look-up reads.
  std::optional<PathSearch> paths;
  if (tables.rules.whole_names) paths.emplace(tables, folders);
  // The file whose run holds the entry at hand: runs follow each other in
  // file order.
  std::size_t owner = 0;
  std::size_t next_owner = 1;
  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    while (next_owner <= tables.file_count() && (tables.files.at(next_owner).first_member == 0 ||
                                                 tables.files.at(next_owner).first_member <= i)) {
      if (tables.files.at(next_owner).first_member != 0) owner = next_owner;
      ++next_owner;
    }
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
    // The file an unqualified COPY of the name finds.
    const std::uint32_t name_file = file_index;
    const std::vector<std::string>& libraries = tables.rules.libraries;
    const bool declared = !entry.library.empty() && std::find(libraries.begin(), libraries.end(),
                                                              entry.library) != libraries.end();
    const bool by_library =
        !entry.library.empty() && !libraries.empty() && (declared || entry.library_literal.empty());
    if (by_library) {
      const auto in_library = library_file_of.find(library_key(entry.library, entry.member_name));
      if (in_library != library_file_of.end()) {
        resolved.through_library[i] = in_library->second != file_index;
        file_index = in_library->second;
      } else {
        resolved.library_missed[i] = true;
      }
    } else if (tables.rules.whole_names &&
               (!entry.literal.empty() || !entry.library_literal.empty())) {
      const FileEntry* from = owner == 0 ? nullptr : &tables.files.at(owner);
      const std::string folder = from != nullptr && from->kind == FileKind::kProgram
                                     ? lexical_path(folder_of(from->path))
                                     : std::string();
      bool without_library = false;
      const std::uint32_t at_path =
          paths->find(folder, folders.list_of(owner), entry.library_literal,
                      entry.literal.empty() ? std::string_view(entry.member_name) : entry.literal,
                      &without_library);
      if (at_path != 0) {
        resolved.through_path[i] = name_file != 0 && at_path != name_file;
        resolved.path_missed[i] = without_library;
        resolved.brought_in_by_path[at_path] = true;
        file_index = at_path;
      } else {
        resolved.path_missed[i] = name_file != 0;
      }
    }
    if (file_index == 0) continue;
    resolved.file[i] = file_index;
    resolved.brought_in[file_index] = true;
    const FileEntry& file = tables.files.at(file_index);
    if (file.first_member == 0) continue;
    resolved.nested[i] =
        NestedRun{file.first_member, std::max(file.first_member, file.last_member)};
  }
  return resolved;
}

}  // namespace mbrgrid
