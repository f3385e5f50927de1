// Whether a search pattern would find a file at a path, told from the two
// texts alone: for a path that no longer exists.
#ifndef MBRGRID_FILES_PATTERN_FINDS_H_
#define MBRGRID_FILES_PATTERN_FINDS_H_

#include <string_view>

namespace mbrgrid {

// True when the file name of `path` matches the file-name pattern of
// `pattern` (see wildcard_match) and the directory of `path` is the
// pattern's directory, both read with "\" as "/" and without "." and empty
// components; a "**" component stands for zero or more directories whose
// names do not begin with a period, and a component holding "*" or "?" for
// one directory whose name it matches, as the search enters them (see
// reached_directories).
bool pattern_finds(std::string_view pattern, std::string_view path);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_PATTERN_FINDS_H_
