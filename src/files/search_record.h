// The state of the wildcard search between a first and a next request.
#ifndef MBRGRID_FILES_SEARCH_RECORD_H_
#define MBRGRID_FILES_SEARCH_RECORD_H_

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace mbrgrid {

struct FoundFile {
  std::string reported_name;  // as the search reports it: ASCII letters in capitals
  std::string disk_name;      // as it stands in the directory
  // The directory it stands in below the one searched, as on disk, with "/"
  // at its end; empty for a pattern without "**".
  std::string subdirectory;
};

struct SearchRecord {
  // The directory searched, "/" separators; empty: current. For a pattern
  // with "**", the directories written before the first "**".
  std::string directory;
  std::vector<FoundFile> matches;  // in delivery order
  std::size_t next = 0;            // index of the next match to deliver
  std::size_t last = 0;            // index of the match delivered last
  // The directories the first request could not list, each "PATH: reason",
  // in order of their paths.
  std::vector<std::string> unlisted;

  // The path under which the file delivered last is opened.
  std::string found_path() const {
    const FoundFile& found = matches[last];
    return path_in_directory(directory, found.subdirectory + found.disk_name);
  }
  // The name of the file delivered last as the console shows it: its
  // directory below the one searched, then its reported name.
  std::string found_shown_name() const {
    const FoundFile& found = matches[last];
    return found.subdirectory + found.reported_name;
  }
};

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_SEARCH_RECORD_H_
