// The wildcard file search: lists the ordinary files that match a pattern,
// one name per call, first request then next requests.
#ifndef MBRGRID_FILES_C_GETFNAME_H_
#define MBRGRID_FILES_C_GETFNAME_H_

#include <string>
#include <string_view>

#include "files/search_record.h"
#include "platform/file_system.h"

namespace mbrgrid {

// `search_pattern` (cut at a NUL byte, if any) is split at its last "/" or
// "\" into a directory, where every "\" is read as "/" and an empty one is
// the current directory, and a file-name pattern (see wildcard_match).
//
// `search_mode` '0' starts a new enumeration, abandoning any in progress; any
// other character asks for the next name. The candidates are the entries of
// the directory whose names match and which are ordinary files; they are
// reported with ASCII letters in capitals, in ascending byte order of the
// reported name, then of the name on disk.
//
// `search_status`: '0' a name was found: `found_name` holds the reported name
// and search.found_path() the path to open it by; '9' a first request found
// nothing (a missing or unreadable directory, an empty pattern or file-name
// pattern, no match); '1' a next request found no further name. On '9' and
// '1' `found_name` is left as it was.
void c_GETFNAME(FileSystem& files, SearchRecord& search, std::string_view search_pattern,
                char search_mode, std::string& found_name, char& search_status);

// The name as the search reports it: ASCII letters in capitals.
std::string reported_name(std::string_view disk_name);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_C_GETFNAME_H_
