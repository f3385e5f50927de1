// The lines of a list of changed files: each a path, or a line of
// `git diff --name-status`:
//   M<TAB>path  A<TAB>path  D<TAB>path  R<score><TAB>old<TAB>new  C<score><TAB>old<TAB>new
// (T, U and X, a type change, an unmerged path and an unknown change, count
// as M). A path is taken whole, spaces kept; one that git quoted ("...", with
// backslash escapes) is unquoted. Blank lines are passed over, a CR before
// the line end is dropped.
#ifndef MBRGRID_RUN_CHANGE_LINES_H_
#define MBRGRID_RUN_CHANGE_LINES_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "answer/change_match.h"

namespace mbrgrid {

struct ChangeLines {
  std::vector<ChangedPath> paths;  // in the order of the lines
  // The numbers of the lines (from 1) that are a status without the paths
  // it takes.
  std::vector<std::size_t> bad_lines;
};

// Adds the changes of `text` to *lines. A rename gives its old path as
// deleted and its new one as added; a copy its new path as added (its old
// one is not changed).
void read_change_lines(std::string_view text, ChangeLines* lines);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_CHANGE_LINES_H_
