// The directories a pattern's directory part names when it holds a searched
// component: one that is exactly "**" stands for zero or more directories,
// one that holds "*" or "?" for each directory whose name it matches.
#ifndef MBRGRID_FILES_TREE_WALK_H_
#define MBRGRID_FILES_TREE_WALK_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace mbrgrid {

// Where the first searched component of `directory` (a path with "/"
// separators, each component ended by "/") begins, or npos when there is
// none: a "**", or a component holding "*" or "?".
std::size_t first_searched_component(std::string_view directory);

// True when `component` holds "*" or "?" and is not "**".
bool is_wildcard_component(std::string_view component);

// The directories below `base` (empty, or ending in "/") that `below` (the
// directory part from its first searched component on, components ended by
// "/") reaches, each as its path below `base` with "/" at its end ("" for
// `base` itself), every one once, in no fixed order. A "**" enters the
// subdirectories the file system lists, but none whose name begins with a
// period; a wildcard component those whose names it matches (see
// wildcard_match), a name beginning with a period only when the component
// does; the other components are taken as written, as a directory part
// always is. Links to directories are never listed, so the walk ends in
// every tree. A
// directory the walk could not list, for a reason the file system tells, is
// added to *unlisted as "PATH: reason", PATH with `base` in front.
std::vector<std::string> reached_directories(FileSystem& files, const std::string& base,
                                             std::string_view below,
                                             std::vector<std::string>* unlisted);

// "DIRECTORY: reason" added to *unlisted when `directory`, whose listing just
// failed, cannot be listed for a reason the file system tells.
void note_unlisted(FileSystem& files, const std::string& directory,
                   std::vector<std::string>* unlisted);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_TREE_WALK_H_
