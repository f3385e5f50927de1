#include "run/change_source.h"

#include <memory>

namespace mbrgrid {

namespace {

std::string_view open_failure(OpenResult result) {
  switch (result) {
    case OpenResult::kNotFound:
      return "no such file";
    case OpenResult::kPermissionDenied:
      return "permission denied";
    default:
      return "not an ordinary file that opens";
  }
}

// The whole of the list at `path`, or of standard input for "-".
bool read_list(const std::string& path, FileSystem& files, std::string* text, std::string* error) {
  if (path == "-") return files.read_standard_input(text, error);
  OpenResult result = OpenResult::kOk;
  std::unique_ptr<InputFile> input = files.open_reader(path, &result);
  if (input == nullptr) {
    *error = std::string(open_failure(result));
    return false;
  }
  text->clear();
  char buffer[1 << 16];
  for (;;) {
    const long count = input->read(buffer, sizeof buffer, error);
    if (count < 0) return false;
    if (count == 0) return true;
    text->append(buffer, static_cast<std::size_t>(count));
  }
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
    for (ChangedPath& path : lines.paths) changes->paths.push_back(std::move(path));
    for (std::size_t line : lines.bad_lines) {
      changes->notes.push_back("--changed-from " + shown + ", line " + std::to_string(line) +
                               ": a change without its paths, passed over");
    }
  }
  return true;
}

}  // namespace mbrgrid
