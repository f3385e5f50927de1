// The processing loop: the program passes over the source pattern and the
// --programs patterns, then the copy passes over the copy pattern and the
// --copy patterns. The files of every pass are listed first (see
// list_passes); then each is opened, announced on the console, entered in
// the file table, scanned for its COPY statements and closed.
#ifndef MBRGRID_FILES_PROCESS_FILES_H_
#define MBRGRID_FILES_PROCESS_FILES_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answer/run_report.h"  // PassSummary, UncountedStatement
#include "files/copy_pattern.h"
#include "files/scan_cache.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "scan/diagnostics.h"
#include "scan/folder_libraries.h"
#include "scan/source_format.h"
#include "scan/statement.h"
#include "scan/tables.h"

namespace mbrgrid {

class ProgressLine;

struct ProcessRequest {
  std::string_view source_pattern;
  std::string_view copy_pattern;
  // Searched after the source and the copy pattern, in order; finding
  // nothing there is noted and the run goes on.
  std::span<const std::string> more_program_patterns;
  // The --copy and --library patterns, in the order given.
  std::span<const CopyPattern> more_copy_patterns;
  // --exclude: the files these patterns find are read by no pass.
  std::span<const std::string> exclude_patterns;
  // A file found by a program pattern and a copy pattern of another text is
  // a copy member only (--modern); otherwise it is read in both passes.
  bool copies_win = false;
  // --system: wildcards of the names of the members the system provides.
  std::span<const std::string> system_patterns;
  bool any_case = false;                       // the words of statements in any case
  bool sql_include = false;                    // SQL INCLUDE counts as COPY
  SourceFormat format = SourceFormat::kFixed;  // the form each file starts in
  bool directives = false;                     // format directives switch the form
  bool statements = false;                     // a COPY statement over several lines
  // Programs are searched from their first line, in every division, as
  // copy members are.
  bool every_division = false;
  // The file the output goes to, when it exists: never read as a source.
  std::optional<FileId> output_id;
  // It begins as an answer of this tool does: found by a pattern, it is
  // passed over; otherwise it is an input, and nothing is read.
  bool output_is_own = false;
  // The tables grow as needed and names are kept whole; otherwise they hold
  // 300 files and 4000 member entries.
  bool no_limits = false;
  // --cache: the file that keeps each file's scan between runs; empty for
  // none.
  std::string_view cache;
  // With the cache: what the run was asked, as the key of a remembered run
  // begins (RunMemo); empty when the run may be neither remembered nor
  // shown again from the cache.
  std::string_view run_key;
  // The output file; empty when the output goes to standard output.
  std::string_view output_path;
  // Threads that read and scan; 1 reads and scans on the calling thread.
  unsigned jobs = 1;
  bool quiet = false;                // no line for each file processed
  ProgressLine* progress = nullptr;  // told of every file done and byte read
};

// What the passes found beside the tables; what they said goes to the
// run's diagnostics.
struct ProcessReport {
  // The member names of statements that were not counted, in capitals.
  std::vector<std::string> uncounted_names;
  // With kOutputIsInput: the input file the output would replace, as the
  // console names it.
  std::string output_input;
  // Every statement not counted, in the order read.
  std::vector<UncountedStatement> uncounted;
  // The passes in order, those not made (after one of a word found nothing)
  // left out.
  std::vector<PassSummary> passes;
  // The member names copied that a system pattern matches.
  std::vector<std::string> system_names;
  // The copy-member files each program's folder searches first, when a copy
  // pattern is one of the programs' folders.
  FolderLibraries folder_libraries;
};

enum class ProcessOutcome {
  kCompleted,      // every pass is done
  kNotFound,       // the pass of a word found no file; the run ends without output
  kOutputIsInput,  // a pattern found the output file; nothing was read
  // The cache remembers this run, and every file finds what it found then:
  // the run is shown again from the cache, its output in place.
  kRemembered,
};

// What the passes made.
struct Processed {
  ProcessOutcome outcome = ProcessOutcome::kCompleted;
  std::unique_ptr<Tables> tables;  // never null; large, so held apart
  ProcessReport report;
  // With --cache: the cache, saved once the run is done (save_scan_cache).
  std::unique_ptr<ScanCache> cache;
  // The key this run is remembered by, when it may be; empty otherwise.
  std::string memo_key;
  // kRemembered: files were read again, finding what they found then, so
  // many that the cache is written anew with their stamps.
  bool keep_again = false;
};

// Makes every pass into tables of its own, set up as the request says. The
// lines of the files read go to `console`, every note to `diagnostics`.
Processed process_files(const ProcessRequest& request, FileSystem& files, Console& console,
                        Diagnostics& diagnostics);

// Writes the run's cache anew when it changed, remembering `memo` (null:
// no run); a failure is noted.
void save_scan_cache(Processed& processed, const RunMemo* memo, Diagnostics& diagnostics);

// The name as the progress lines show it: padded to 32 characters, then one
// space; a longer name whole, then one space.
std::string console_name_field(std::string_view name);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_PROCESS_FILES_H_
