// The wildcard file search: lists the ordinary files that match a pattern,
// one name per call, first request then next requests.
#ifndef MBRGRID_FILES_C_GETFNAME_H_
#define MBRGRID_FILES_C_GETFNAME_H_

#include <string>
#include <string_view>

#include "files/search_record.h"
#include "platform/file_system.h"

namespace mbrgrid {

enum class SearchMode {
  kFirst,  // start a new enumeration, abandoning any in progress
  kNext,   // go on with the current one
};

enum class SearchStatus {
  kFound,     // a name was found
  kNotFound,  // a first request found nothing
  kNoMore,    // a next request found no further name
};

// `search_pattern` (cut at a NUL byte, if any) is split at its last "/" or
// "\" into a directory, where every "\" is read as "/" and an empty one is
// the current directory, and a file-name pattern (see wildcard_match).
//
// The candidates are the entries of the directory whose names match and
// which are ordinary files; they are reported with ASCII letters in
// capitals, in ascending byte order of the reported name, then of the name
// on disk.
//
// A directory component that is exactly "**" stands for zero or more
// directories (see reached_directories): the candidates are then those of
// every directory reached, in ascending order of their path below the
// directories written before the first "**", compared as names are.
//
// kFound: `found_name` holds the reported name and search.found_path() the
// path to open it by; kNotFound: a first request found nothing (a missing or
// unreadable directory, an empty pattern or file-name pattern, no match);
// kNoMore: a next request found no further name. Otherwise `found_name` is
// left as it was.
void c_GETFNAME(FileSystem& files, SearchRecord& search, std::string_view search_pattern,
                SearchMode search_mode, std::string& found_name, SearchStatus& search_status);

// The name as the search reports it: ASCII letters in capitals.
std::string reported_name(std::string_view disk_name);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_C_GETFNAME_H_
