#include "answer/change_match.h"

#include <algorithm>
#include <utility>

#include "scan/name.h"

namespace mbrgrid {

namespace {

void add_file_match(const Tables& tables, const MemberFiles& member_files, std::size_t file_index,
                    std::vector<ChangeMatch>& matches) {
  const FileEntry& file = tables.files.at(file_index);
  ChangeMatch match;
  match.path = file.path;
  match.file = file_index;
  if (file.kind == FileKind::kProgram) {
    match.kind = MatchKind::kProgram;
  } else {
    match.name = file.base_name;
    const std::size_t winner =
        file_index < member_files.file_of_name.size() ? member_files.file_of_name[file_index] : 0;
    // A file a COPY of a library or a path brings in is a member's file,
    // hidden or not.
    if (winner == file_index || winner == 0 || member_files.is_brought_in(file_index)) {
      match.kind = MatchKind::kMemberFile;
    } else {
      match.kind = MatchKind::kHiddenFile;
      match.winner = tables.files.at(winner).path;
    }
  }
  matches.push_back(std::move(match));
}

}  // namespace

std::string normal_path(std::string_view path) {
  std::string normal;
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) normal.push_back('/');
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!normal.empty() && normal.back() != '/') normal.push_back('/');
      normal.append(part);
    }
    start = end + 1;
  }
  return normal;
}

std::string base_name_of(std::string_view path, bool whole_names) {
  const std::size_t separator = path.find_last_of("/\\");
  std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  name = name.substr(0, name.find_first_of(". "));
  return kept_name(in_ascii_capitals(name), whole_names);
}

ChangeMatcher::ChangeMatcher(const Tables& tables, const MemberFiles& member_files,
                             std::span<const std::optional<FileId>> file_ids)
    : tables_(tables), member_files_(member_files) {
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    std::string normal = normal_path(tables.files.at(i).path);
    const std::optional<FileId>& id = i <= file_ids.size() ? file_ids[i - 1] : std::nullopt;
    if (id) {
      by_id_[{id->device, id->number}].push_back(i);
    } else {
      by_path_without_id_[normal].push_back(i);
    }
    by_path_[std::move(normal)].push_back(i);
  }
}

void ChangeMatcher::match(const ChangeInput& change, std::vector<ChangeMatch>* matches) const {
  matches->clear();
  auto add_files = [&](const auto& map, const auto& key) {
    auto found = map.find(key);
    if (found == map.end()) return;
    for (std::size_t i : found->second) add_file_match(tables_, member_files_, i, *matches);
  };
  const std::string normal = normal_path(change.path);
  if (change.id) {
    // By identity and by path: in the order of the file table.
    std::vector<std::size_t> same;
    auto take = [&](const auto& map, const auto& key) {
      auto found = map.find(key);
      if (found != map.end()) same.insert(same.end(), found->second.begin(), found->second.end());
    };
    take(by_id_, std::pair{change.id->device, change.id->number});
    take(by_path_without_id_, normal);
    std::sort(same.begin(), same.end());
    for (std::size_t i : same) add_file_match(tables_, member_files_, i, *matches);
  } else {
    add_files(by_path_, normal);
  }
  if (!matches->empty()) return;
  // A file that is there and that no pattern found is none of the run's,
  // unless the change took it away.
  if (change.id && change.side != ChangeSide::kDeleted) return;
  // A deleted file that no copy pattern of the run would have found was
  // none of its members, wherever a file of its name stands.
  ChangeMatch by_name;
  by_name.kind = MatchKind::kMemberName;
  by_name.name = base_name_of(change.path, tables_.rules.whole_names);
  by_name.only_for_folders = change.only_for_folders;
  if (!by_name.name.empty() && (change.side != ChangeSide::kDeleted || change.copy_pattern)) {
    matches->push_back(std::move(by_name));
  }
  if (change.program_pattern && change.side != ChangeSide::kAdded) {
    ChangeMatch program;
    program.kind = MatchKind::kDeletedProgram;
    matches->push_back(std::move(program));
  }
}

}  // namespace mbrgrid
