/*
 * Prepares the two sides that match_changes compares: the identity of each file read, and for each
 * changed path its identity and whether a program pattern finds it.
 */
#include "run/run_changes.h"

#include <optional>
#include <string>

#include "files/pattern_finds.h"

namespace mbrgrid {

namespace {

// No value for an empty path or one the file system cannot identify, as for a deleted file.
std::optional<FileId> identity(FileSystem& files, const std::string& path) {
  FileId id;
  if (path.empty() || !files.file_id(path, &id)) return std::nullopt;
  return id;
}

}  // namespace

std::vector<MatchedChange> match_run_changes(const Tables& tables, const MemberFiles& member_files,
                                             const Options& options,
                                             std::span<const ChangedPath> changes,
                                             FileSystem& files) {
  std::vector<std::optional<FileId>> file_ids;
  file_ids.reserve(tables.file_count());
  for (const FileEntry& file : tables.files.entries()) {
    // Pushed even without a value, so that an index here is the index in the file table.
    file_ids.push_back(identity(files, file.path));
  }
  std::vector<ChangeInput> inputs;
  inputs.reserve(changes.size());
  for (const ChangedPath& change : changes) {
    ChangeInput input;
    input.path = change.path;
    input.side = change.side;
    // The path as the file system takes it: "\" read as "/".
    input.id = identity(files, normal_path(change.path));
    // Compares text only, so a deleted program can still be told by its name; one matching pattern
    // is enough.
    input.program_pattern = pattern_finds(options.source_pattern(), change.path);
    for (const std::string& pattern : options.more_program_patterns) {
      input.program_pattern = input.program_pattern || pattern_finds(pattern, change.path);
    }
    inputs.push_back(input);
  }
  return match_changes(tables, member_files, file_ids, inputs);
}

}  // namespace mbrgrid
