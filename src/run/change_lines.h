// The lines of a list of changed files: each a path, or a line of
// `git diff --name-status`:
//   M<TAB>path  A<TAB>path  D<TAB>path  R<score><TAB>old<TAB>new  C<score><TAB>old<TAB>new
// (T, U and X, a type change, an unmerged path and an unknown change, count
// as M). A path is taken whole, spaces kept; one that git quoted ("...", with
// backslash escapes) is unquoted. Blank lines are passed over, a CR before
// the line end is dropped. A line that is none of these (a status without
// its paths, control bytes that no path or status line holds) is passed
// over and told; a NUL byte anywhere makes the text no list of changes at
// all (a binary file given by mistake).
#ifndef MBRGRID_RUN_CHANGE_LINES_H_
#define MBRGRID_RUN_CHANGE_LINES_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "answer/change_match.h"

namespace mbrgrid {

// Why a line is not a change.
enum class LineFault : std::uint8_t {
  kNoPaths,       // a status without the paths it takes (a diff cut off)
  kControlBytes,  // control bytes other than a tab
};

struct PassedOverLine {
  std::size_t number = 0;  // from 1
  LineFault fault = LineFault::kNoPaths;
};

struct ChangeLines {
  std::vector<ChangedPath> paths;  // in the order of the lines
  std::vector<PassedOverLine> passed_over;
  // The first line (from 1) that holds a NUL byte; 0: none. With one, no
  // line is read.
  std::size_t nul_line = 0;
};

// Adds the changes of `text` to *lines, each path a view into `text`: a
// quoted path is unquoted in its place there. A rename gives its old path
// as deleted and its new one as added; a copy its new path as added (its
// old one is not changed).
void read_change_lines(std::span<char> text, ChangeLines* lines);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_CHANGE_LINES_H_
