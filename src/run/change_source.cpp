#include "run/change_source.h"

namespace mbrgrid {

namespace {

// The passed-over lines of a list told one by one, up to this many; the
// rest in one note: a binary file of many lines floods no console.
constexpr std::size_t kLinesTold = 10;

// The whole of the list at `path`, or of standard input for "-".
bool read_list(const std::string& path, FileSystem& files, std::string* text, std::string* error) {
  if (path == "-") return files.read_standard_input(text, error);
  return read_whole_file(files, path, text, error);
}

std::string_view fault_text(LineFault fault) {
  switch (fault) {
    case LineFault::kNoPaths:
      break;
    case LineFault::kControlBytes:
      return "not a change: it holds control bytes";
  }
  return "a change without its paths";
}

// The note of each line passed over, the first few of them one by one.
void note_passed_over(const ChangeLines& lines, const std::string& shown,
                      std::vector<Diagnostic>* notes) {
  const std::size_t count = lines.passed_over.size();
  for (std::size_t i = 0; i < count && i < kLinesTold; ++i) {
    const PassedOverLine& line = lines.passed_over[i];
    notes->emplace_back(NoteKind::kChangeLineWithoutPath,
                        "--changed-from " + shown + ", line " + std::to_string(line.number) + ": " +
                            std::string(fault_text(line.fault)) + ", passed over",
                        shown, static_cast<std::uint32_t>(line.number));
  }
  if (count > kLinesTold) {
    notes->emplace_back(NoteKind::kChangeLineWithoutPath,
                        "--changed-from " + shown + ": " + std::to_string(count - kLinesTold) +
                            " more lines that are not changes, passed over",
                        shown);
  }
}

}  // namespace

bool gather_changes(const ChangeSources& sources, FileSystem& files, GatheredChanges* changes,
                    std::string* error) {
  for (const std::string& path : sources.paths) {
    changes->paths.push_back(ChangedPath{path, ChangeSide::kChanged});
  }
  for (const std::string& list : sources.list_files) {
    const std::string shown = list == "-" ? "standard input" : list;
    std::string& text = changes->texts.emplace_back();
    if (!read_list(list, files, &text, error)) {
      *error = "--changed-from " + shown + ": cannot read it: " + *error;
      return false;
    }
    ChangeLines lines;
    read_change_lines(text, &lines);
    // What is not a list of changes is not matched against the run's files:
    // a binary file, or one of whose lines none is a change.
    if (lines.nul_line != 0) {
      *error = "--changed-from " + shown + ": not a list of changed files: line " +
               std::to_string(lines.nul_line) + " holds a NUL byte";
      return false;
    }
    if (lines.paths.empty() && !lines.passed_over.empty()) {
      const PassedOverLine& first = lines.passed_over.front();
      *error = "--changed-from " + shown + ": no line of it is a change (line " +
               std::to_string(first.number) + ": " + std::string(fault_text(first.fault)) + ")";
      return false;
    }
    if (changes->paths.empty()) {
      changes->paths = std::move(lines.paths);
    } else {
      changes->paths.reserve(changes->paths.size() + lines.paths.size());
      for (ChangedPath& path : lines.paths) changes->paths.push_back(std::move(path));
    }
    note_passed_over(lines, shown, &changes->notes);
  }
  return true;
}

}  // namespace mbrgrid
