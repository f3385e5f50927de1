// A run the scan cache remembers whole (RunMemo): what the run is keyed
// by, what is kept of it once it is made, and the run shown again from the
// cache. The cache itself is files/scan_cache.
#ifndef MBRGRID_RUN_REMEMBERED_RUN_H_
#define MBRGRID_RUN_REMEMBERED_RUN_H_

#include <optional>
#include <string>
#include <vector>

#include "files/process_files.h"
#include "platform/platform.h"
#include "run/answer_target.h"
#include "run/options.h"
#include "run/recorded_console.h"
#include "scan/diagnostics.h"

namespace mbrgrid {

// What a run was asked, as the key of a remembered run begins: every
// argument (an argument file's as read), the day, the workers, the output.
std::string run_key(const std::vector<std::string>& arguments, const Options& options,
                    const AnswerTarget& target, Clock& clock);

// True when `cache` names the output file: by its path, or as the same file.
bool cache_is_output(FileSystem& files, const std::string& cache, const AnswerTarget& target);

// The run just made, to be remembered under `key`; none when its output is
// no regular file (a device, a FIFO: written to again each run) or cannot
// be stamped. Its console record is a view of `recorded`.
std::optional<RunMemo> run_to_remember(std::string key, const RecordedConsole& recorded,
                                       const AnswerTarget& target, FileSystem& files,
                                       const Diagnostics& diagnostics);

// Shows again on platform.console the run the cache of `processed`
// remembers (its outcome kRemembered), writes again what it wrote to
// standard output, and returns its exit status. Its output file is in
// place. A standard output that cannot be written is noted, as the run
// notes it.
int show_remembered(Processed& processed, Platform& platform, Diagnostics& diagnostics);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_REMEMBERED_RUN_H_
