// The changed files a run is asked about, gathered from the command line:
// each --changed PATH, then the lines of each --changed-from FILE (- for
// standard input), read before the passes.
#ifndef MBRGRID_RUN_CHANGE_SOURCE_H_
#define MBRGRID_RUN_CHANGE_SOURCE_H_

#include <list>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "run/change_lines.h"
#include "scan/diagnostics.h"

namespace mbrgrid {

// The changes' paths are views into these strings and into the texts of
// the lists, which GatheredChanges keeps.
struct ChangeSources {
  std::span<const std::string> paths;       // --changed: a path each, taken whole
  std::span<const std::string> list_files;  // --changed-from
};

struct GatheredChanges {
  std::list<std::string> texts;    // of each list, in the order read
  std::vector<ChangedPath> paths;  // views into the texts and into --changed
  // For the lines of a list that are not changes, passed over: one each,
  // the first ten, then one for the rest.
  std::vector<Diagnostic> notes;
};

// False with *error naming the list and the reason when a list cannot be
// read (standard input closed among the reasons), holds a NUL byte, or
// holds lines of which none is a change: the run then has no question to
// answer. A list may be a file, a FIFO, a pipe or "-".
bool gather_changes(const ChangeSources& sources, FileSystem& files, GatheredChanges* changes,
                    std::string* error);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_CHANGE_SOURCE_H_
