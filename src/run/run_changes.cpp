/*
 * Turns each changed path into the facts a ChangeMatcher needs: the file's identity, whether a
 * program pattern finds it and whether a copy pattern does. The constructor asks once for what
 * holds for the whole run, the program folders and the identities of the files in the tables.
 * After that, match() fills one shared ChangeInput for a single change and passes it on, so
 * nothing is asked about a change before its turn.
 */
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
  // An empty path is never asked of the file system; like a path without an identity, it gives
  // nullopt.
  if (path.empty() || !files.file_id(path, &id)) return std::nullopt;
  return id;
}

bool excluded(const Options& options, std::string_view path) {
  for (const std::string& pattern : options.exclude_patterns) {
    if (pattern_finds(pattern, path)) return true;
  }
  return false;
}

// Whether some copy pattern of the run would find `path`, and when only
// patterns of the programs' folders would, the lists of those folders.
void find_copy_patterns(const Options& options, const std::vector<ProgramFolder>& folders,
                        std::string_view path, ChangeInput& input) {
  bool anywhere = false;
  auto look = [&](std::string_view pattern) {
    // A pattern that is not a folder pattern is tried once. A folder pattern is tried once for
    // each program folder, since it becomes a different pattern in each.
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
  // One hit by an ordinary pattern lifts the limit to folders, so the lists gathered so far must
  // go: copy_pattern set with no lists means found whatever the folder.
  if (anywhere) input.only_for_folders.clear();
}

std::vector<std::optional<FileId>> file_ids(const Tables& tables, FileSystem& files) {
  std::vector<std::optional<FileId>> ids;
  ids.reserve(tables.file_count());
  // A file without an identity keeps its place as nullopt, so the ids stay in step with the
  // entries.
  for (const FileEntry& file : tables.files.entries()) ids.push_back(identity(files, file.path));
  return ids;
}

std::vector<ProgramFolder> program_folders(const Tables& tables,
                                           const FolderLibraries* folder_libraries) {
  std::vector<ProgramFolder> folders;
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind != FileKind::kProgram) continue;
    folders.push_back(ProgramFolder{program_folder(file.path),
                                    folder_libraries ? folder_libraries->list_of(i) : 0});
  }
  // unique() drops only neighbours, so the sort must come first. Both compare the folder alone, so
  // ten programs in one folder leave one entry.
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  return folders;
}

}  // namespace

RunChangeMatches::RunChangeMatches(const Tables& tables, const MemberFiles& member_files,
                                   const Options& options, std::span<const ChangedPath> changes,
                                   FileSystem& files, const FolderLibraries* folder_libraries)
    : options_(options),
      changes_(changes),
      files_(files),
      folders_(program_folders(tables, folder_libraries)),
      matcher_(tables, member_files, file_ids(tables, files)) {}

// The input is a member reused by each call, even though the method is const, so calls on one
// object must not overlap. Every field is set again here, or an excluded path would keep the
// answers of the change before it.
void RunChangeMatches::match(std::size_t change, std::vector<ChangeMatch>* matches) const {
  const ChangedPath& changed = changes_[change];
  ChangeInput& input = input_;
  input.path = changed.path;
  input.side = changed.side;
  input.program_pattern = false;
  input.copy_pattern = false;
  input.only_for_folders.clear();
  // The path as the file system takes it: "\" read as "/".
  input.id = identity(files_, normal_path(changed.path));
  // An excluded path is read by no pass; under --modern one that a copy
  // pattern finds is a copy member only.
  if (!excluded(options_, changed.path)) {
    input.program_pattern = pattern_finds(options_.source_pattern(), changed.path);
    for (const std::string& pattern : options_.more_program_patterns) {
      input.program_pattern = input.program_pattern || pattern_finds(pattern, changed.path);
    }
    find_copy_patterns(options_, folders_, changed.path, input);
    // This needs the result of find_copy_patterns, so it has to follow it.
    if (options_.modern && input.copy_pattern) input.program_pattern = false;
  }
  matcher_.match(input, matches);
}

}  // namespace mbrgrid
