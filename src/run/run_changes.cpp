#include "run/run_changes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "files/folder_pattern.h"
#include "files/pattern_finds.h"

namespace mbrgrid {

namespace {

std::optional<FileId> identity(FileSystem& files, const std::string& path) {
  FileId id;
  if (path.empty() || !files.file_id(path, &id)) return std::nullopt;
  return id;
}

bool excluded(const Options& options, std::string_view path) {
  for (const std::string& pattern : options.exclude_patterns) {
    if (pattern_finds(pattern, path)) return true;
  }
  return false;
}

// A program folder of the run and its folder list.
struct ProgramFolder {
  std::string folder;
  std::uint32_t list = 0;
  bool operator<(const ProgramFolder& other) const { return folder < other.folder; }
  bool operator==(const ProgramFolder& other) const { return folder == other.folder; }
};

// Whether some copy pattern of the run would find `path`, and when only
// patterns of the programs' folders would, the lists of those folders.
void find_copy_patterns(const Options& options, const std::vector<ProgramFolder>& folders,
                        std::string_view path, ChangeInput& input) {
  bool anywhere = false;
  auto look = [&](std::string_view pattern) {
    if (!is_folder_pattern(pattern)) {
      anywhere = anywhere || pattern_finds(pattern, path);
      return;
    }
    for (const ProgramFolder& folder : folders) {
      if (pattern_finds(pattern_for_folder(pattern, folder.folder), path)) {
        input.only_for_folders.push_back(folder.list);
      }
    }
  };
  look(options.copy_pattern());
  for (const CopyPattern& pattern : options.more_copy_patterns) look(pattern.pattern);
  input.copy_pattern = anywhere || !input.only_for_folders.empty();
  if (anywhere) input.only_for_folders.clear();
}

}  // namespace

std::vector<MatchedChange> match_run_changes(const Tables& tables, const MemberFiles& member_files,
                                             const Options& options,
                                             std::span<const ChangedPath> changes,
                                             FileSystem& files,
                                             const FolderLibraries* folder_libraries) {
  std::vector<std::optional<FileId>> file_ids;
  file_ids.reserve(tables.file_count());
  for (const FileEntry& file : tables.files.entries()) {
    file_ids.push_back(identity(files, file.path));
  }
  std::vector<ProgramFolder> folders;
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind != FileKind::kProgram) continue;
    folders.push_back(ProgramFolder{program_folder(file.path),
                                    folder_libraries ? folder_libraries->list_of(i) : 0});
  }
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  std::vector<ChangeInput> inputs;
  inputs.reserve(changes.size());
  for (const ChangedPath& change : changes) {
    ChangeInput input;
    input.path = change.path;
    input.side = change.side;
    // The path as the file system takes it: "\" read as "/".
    input.id = identity(files, normal_path(change.path));
    // An excluded path is read by no pass; under --modern one that a copy
    // pattern finds is a copy member only.
    if (!excluded(options, change.path)) {
      input.program_pattern = pattern_finds(options.source_pattern(), change.path);
      for (const std::string& pattern : options.more_program_patterns) {
        input.program_pattern = input.program_pattern || pattern_finds(pattern, change.path);
      }
      find_copy_patterns(options, folders, change.path, input);
      if (options.modern && input.copy_pattern) input.program_pattern = false;
    }
    inputs.push_back(input);
  }
  return match_changes(tables, member_files, file_ids, inputs);
}

}  // namespace mbrgrid
