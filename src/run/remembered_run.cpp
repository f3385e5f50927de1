/*
 * Forms the key of a run, makes the memo the cache keeps of it, and shows such a run again. A run
 * being made uses run_key() and run_to_remember(), the latter once its output is in place, as it
 * stamps that file. show_remembered() needs a cache that holds a memo, which it reads without a
 * check.
 */
#include "run/remembered_run.h"

#include <memory>
#include <string_view>
#include <utility>

#include "answer/change_match.h"
#include "files/cache_bytes.h"
#include "run/run_driver.h"
#include "writers/output_writer.h"

namespace mbrgrid {

std::string run_key(const std::vector<std::string>& arguments, const Options& options,
                    const AnswerTarget& target, Clock& clock) {
  std::string key;
  CacheWriter out(key);
  // The order of the fields is part of the key: changing it makes the same run give another key.
  out.list(arguments, [&out](const std::string& argument) { out.text(argument); });
  out.text(clock.date_yymmdd());
  out.number(jobs_to_use(options));
  out(target.to_standard_output);
  out.text(target.path);
  out.text(target.shown_name);
  out.text(target.title_name);
  return key;
}

bool cache_is_output(FileSystem& files, const std::string& cache, const AnswerTarget& target) {
  if (target.to_standard_output) return false;
  if (normal_path(cache) == normal_path(target.path)) return true;
  // Different paths can name one file, as through a link. When either id cannot be had, the files
  // count as different.
  FileId cache_id;
  FileId output_id;
  return files.file_id(cache, &cache_id) && files.file_id(target.path, &output_id) &&
         cache_id == output_id;
}

std::optional<RunMemo> run_to_remember(std::string key, const RecordedConsole& recorded,
                                       const AnswerTarget& target, FileSystem& files,
                                       const Diagnostics& diagnostics) {
  if (!target.to_standard_output) {
    // Opened as the run opens its output to see how it begins: only a
    // regular file opens.
    OpenResult opened = OpenResult::kOtherError;
    if (files.open_reader(target.path, &opened) == nullptr) return std::nullopt;
  }
  RunMemo memo;
  memo.key = std::move(key);
  memo.console = recorded.calls();  // the record outlives the cache's saving
  // Taken as the diagnostics stand now; what is reported later does not change the memo.
  memo.exit_status = exit_status(diagnostics.status());
  memo.to_standard_output = target.to_standard_output;
  if (!memo.to_standard_output && !files.file_stamp(target.path, &memo.output_stamp)) {
    return std::nullopt;
  }
  return memo;
}

int show_remembered(Processed& processed, Platform& platform, Diagnostics& diagnostics) {
  const RunMemo& memo = *processed.cache->memo();
  std::unique_ptr<WritableFile> output;
  std::string error;
  bool failed = false;
  // The record was read back whole before the run was taken as remembered.
  replay_console_calls(memo.console, platform.console, [&](std::string_view piece) {
    // Opened at the first piece, so a run that wrote nothing to standard output does not open it.
    if (output == nullptr) output = platform.files.standard_output(&error);
    failed = output == nullptr || !output->write(piece, &error);
    return !failed;
  });
  // The commit can fail after every write succeeded, so its result counts too.
  if (!failed && output != nullptr) failed = !output->commit(&error);
  if (failed) {
    const std::string name(OutputWriter::kStandardOutputName);
    diagnostics.report(
        Diagnostic(NoteKind::kCannotWrite, "cannot write " + name + ": " + error, name));
    // The remembered status no longer holds once the output failed, and the cache is not saved
    // again.
    return exit_status(diagnostics.status());
  }
  // Files read again, finding what they found, are kept with their stamps.
  if (processed.keep_again) save_scan_cache(processed, &memo, diagnostics);
  return memo.exit_status;
}

}  // namespace mbrgrid
