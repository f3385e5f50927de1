/*
 * Turns the command line's changed paths and lists into one sequence of ChangedPath, direct paths
 * first and then each list in the order given. Each list is read whole, split by
 * read_change_lines, and its bad lines become notes. The first list that cannot be read ends the
 * work with false, and *changes then still holds what was gathered before it.
 */
#include "run/change_source.h"

namespace mbrgrid {

namespace {

// The whole of the list at `path`, or of standard input for "-".
bool read_list(const std::string& path, FileSystem& files, std::string* text, std::string* error) {
  if (path == "-") return files.read_standard_input(text, error);
  return read_whole_file(files, path, text, error);
}

}  // namespace

bool gather_changes(const ChangeSources& sources, FileSystem& files, GatheredChanges* changes,
                    std::string* error) {
  for (const std::string& path : sources.paths) {
    changes->paths.push_back(ChangedPath{path, ChangeSide::kChanged});
  }
  std::string text;
  for (const std::string& list : sources.list_files) {
    const std::string shown = list == "-" ? "standard input" : list;
    if (!read_list(list, files, &text, error)) {
      *error = "--changed-from " + shown + ": cannot read it: " + *error;
      return false;
    }
    ChangeLines lines;
    read_change_lines(text, &lines);
    // `lines` belongs to one list alone, so its strings can be moved out, and the bad line numbers
    // below refer to the list named in `shown`.
    for (ChangedPath& path : lines.paths) changes->paths.push_back(std::move(path));
    for (std::size_t line : lines.bad_lines) {
      changes->notes.emplace_back(NoteKind::kChangeLineWithoutPath,
                                  "--changed-from " + shown + ", line " + std::to_string(line) +
                                      ": a change without its paths, passed over",
                                  shown, static_cast<std::uint32_t>(line));
    }
  }
  return true;
}

}  // namespace mbrgrid
