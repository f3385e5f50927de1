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

// Whether some copy pattern of the run would find `path`: a pattern of a
// program's folder as it reads for each folder of the run's programs.
bool copy_pattern_finds(const Options& options, const std::vector<std::string>& folders,
                        std::string_view path) {
  auto finds = [&](std::string_view pattern) {
    if (!is_folder_pattern(pattern)) return pattern_finds(pattern, path);
    for (const std::string& folder : folders) {
      if (pattern_finds(pattern_for_folder(pattern, folder), path)) return true;
    }
    return false;
  };
  if (finds(options.copy_pattern())) return true;
  for (const CopyPattern& pattern : options.more_copy_patterns) {
    if (finds(pattern.pattern)) return true;
  }
  return false;
}

}  // namespace

std::vector<MatchedChange> match_run_changes(const Tables& tables, const MemberFiles& member_files,
                                             const Options& options,
                                             std::span<const ChangedPath> changes,
                                             FileSystem& files) {
  std::vector<std::optional<FileId>> file_ids;
  file_ids.reserve(tables.file_count());
  for (const FileEntry& file : tables.files.entries()) {
    file_ids.push_back(identity(files, file.path));
  }
  std::vector<std::string> folders;
  for (const FileEntry& file : tables.files.entries()) {
    if (file.kind == FileKind::kProgram) folders.push_back(program_folder(file.path));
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
      input.copy_pattern = copy_pattern_finds(options, folders, change.path);
      if (options.modern && input.copy_pattern) input.program_pattern = false;
    }
    inputs.push_back(input);
  }
  return match_changes(tables, member_files, file_ids, inputs);
}

}  // namespace mbrgrid
