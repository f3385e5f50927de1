// The wildcard file search: the ordinary files that match a pattern.
#ifndef MBRGRID_FILES_FILE_SEARCH_H_
#define MBRGRID_FILES_FILE_SEARCH_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace mbrgrid {

struct FoundFile {
  std::string name;       // as the search reports it: ASCII letters in capitals
  std::string disk_name;  // as it stands in its directory
  // Its directory below the one searched, then the reported name: the name
  // the console shows.
  std::string shown_name;
  std::string path;  // the path to open it by
};

// `pattern` (cut at a NUL byte, if any) is split at its last "/" or "\" into
// a directory, where every "\" is read as "/" and an empty one is the
// current directory, and a file-name pattern (see wildcard_match).
//
// The files found are the entries of the directory whose names match and
// which are ordinary files; they are reported with ASCII letters in
// capitals, in ascending byte order of the reported name, then of the name
// on disk.
//
// A directory component that is exactly "**" stands for zero or more
// directories, one that holds "*" or "?" for every directory whose name it
// matches (see reached_directories): the files are then those of every
// directory reached, in ascending order of their path below the directories
// written before the first such component, compared as names are.
//
// None are found for a missing or unreadable directory, an empty pattern or
// file-name pattern, or no match. With `unlisted`, it is set to the
// directories that could not be listed, each "PATH: reason", once each, in
// order of their paths.
std::vector<FoundFile> find_files(FileSystem& files, std::string_view pattern,
                                  std::vector<std::string>* unlisted = nullptr);

// True when a directory component of `pattern` holds "*" or "?" and is not
// "**": a pattern whose folders are searched for names.
bool has_folder_wildcard(std::string_view pattern);

// Why `pattern`, whose search found no file, finds none: "there is no folder
// DIR/" for the folder written before its first searched component, "no
// folder matches DIR/PART/" for the first part of its directory that
// reaches no folder, or "no file matches NAME in the N folders DIR/ names";
// empty when the pattern is empty or has no file-name pattern.
std::string why_nothing_found(FileSystem& files, std::string_view pattern);

// The name as the search reports it: ASCII letters in capitals.
std::string reported_name(std::string_view disk_name);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_FILE_SEARCH_H_
