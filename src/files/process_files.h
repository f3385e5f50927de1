// The processing loop: the program pass over the source pattern, then the
// copy pass over the copy pattern. Each file found is opened, announced on
// the console, entered in the file table, scanned for its COPY statements
// and closed.
#ifndef MBRGRID_FILES_PROCESS_FILES_H_
#define MBRGRID_FILES_PROCESS_FILES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"
#include "scan/tables.h"

namespace mbrgrid {

struct ProcessRequest {
  std::string_view source_pattern;
  std::string_view copy_pattern;
  bool any_case = false;     // the words of statements in any case
  bool sql_include = false;  // SQL INCLUDE counts as COPY
  // The file the output goes to, when it exists: never read as a source.
  std::optional<FileId> output_id;
};

struct ProcessReport {
  // Something found was not read to its end or not held: a file that did not
  // open or read, a full file table, a full member table.
  bool incomplete = false;
  // The member names of statements that were not counted, in capitals.
  std::vector<std::string> uncounted_names;
};

enum class ProcessOutcome {
  kCompleted,  // both passes are done
  kNotFound,   // a pass found no file; the run ends without output
};

// Makes both passes into `tables`, which the caller has cleared.
ProcessOutcome process_files(const ProcessRequest& request, Tables& tables, FileSystem& files,
                             Console& console, ProcessReport* report);

// The name as the progress lines show it: padded to 32 characters, then one
// space; a longer name whole, then one space.
std::string console_name_field(std::string_view name);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_PROCESS_FILES_H_
