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
};

struct SearchRecord {
  std::string directory;           // the directory searched, "/" separators; empty: current
  std::vector<FoundFile> matches;  // in delivery order
  std::size_t next = 0;            // index of the next match to deliver
  std::size_t last = 0;            // index of the match delivered last

  // The path under which the file delivered last is opened.
  std::string found_path() const { return path_in_directory(directory, matches[last].disk_name); }
};

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_SEARCH_RECORD_H_
