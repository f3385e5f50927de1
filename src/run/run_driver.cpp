#include "run/run_driver.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "files/process_files.h"
#include "files/progress_line.h"
#include "run/answer_target.h"
#include "run/argument_files.h"
#include "run/change_source.h"
#include "run/held_notes_console.h"
#include "run/options.h"
#include "run/recorded_console.h"
#include "run/remembered_run.h"
#include "run/usage.h"
#include "run/write_answer.h"
#include "writers/own_output.h"

namespace mbrgrid {

namespace {

// The banner's three lines are 79 characters wide, to fit an 80-column
// console: the copyright notice, then two contact lines of 44 spaces, 32
// characters of text and 3 spaces, and of 33 spaces and 46 characters.
constexpr std::string_view kCopyrightLine =
    "MBRGRID  COBOL copy member usage matrix  Copyright (C) 2026 the MBRGRID authors";
constexpr std::string_view kContactText = "Contact: the MBRGRID maintainers";
constexpr std::string_view kSecondContactText = "Source, manual and problem reports: see README";
static_assert(kCopyrightLine.size() == 79);
static_assert(kContactText.size() == 32 && kSecondContactText.size() == 46);

constexpr std::string_view kClosingLabel = ">>>>> Output File Name :";

// True when the file at `path` begins as one of this tool's answers.
bool begins_as_own_output(FileSystem& files, const std::string& path) {
  OpenResult opened = OpenResult::kOtherError;
  std::unique_ptr<InputFile> input = files.open_reader(path, &opened);
  if (input == nullptr) return false;
  std::string start(kOwnOutputProbe, '\0');
  std::size_t size = 0;
  std::string error;
  while (size < start.size()) {
    const long count = input->read(start.data() + size, start.size() - size, &error);
    if (count <= 0) break;
    size += static_cast<std::size_t>(count);
  }
  start.resize(size);
  return starts_as_own_output(start);
}

}  // namespace

void show_banner(Console& console) {
  console.show_line(kCopyrightLine);
  console.show_line(std::string(44, ' ') + std::string(kContactText) + std::string(3, ' '));
  console.show_line(std::string(33, ' ') + std::string(kSecondContactText));
}

int exit_status(RunStatus status) {
  switch (status) {
    case RunStatus::kComplete:
      break;
    case RunStatus::kIncomplete:
      return kExitIncomplete;
    case RunStatus::kNoOutput:
      return kExitNoOutput;
  }
  return kExitComplete;
}

void show_output_file_name(std::string_view output_file_name, Console& console) {
  console.show(kClosingLabel);
  std::string name = printable_on_console(output_file_name);
  if (name.size() < 32) name.resize(32, ' ');
  console.show_line(name);
}

namespace {

// The status of a run whose answer is the text shown (the help, the usage,
// the version): complete unless that text could not be written.
int shown_text_status(const Console& console) {
  return console.shown_text_lost() ? kExitNoOutput : kExitComplete;
}

// The run once the command line is read: the banner, the passes, the output.
int run_with_options(Platform& outer, const Options& options, ProgressLine* progress,
                     const std::vector<std::string>& arguments) {
  // --help is the answer then, all of it on standard output.
  if (options.asks_for_whole_help()) {
    if (!options.quiet) show_banner(outer.console);
    show_help(outer.console);
    return shown_text_status(outer.console);
  }
  const AnswerTarget target = answer_target(options, outer.clock);
  // With the cache the run's console calls are recorded from its passes on,
  // so that the cache can remember the run.
  std::optional<RecordedConsole> recorded;
  if (options.cache) recorded.emplace(outer.console);
  Platform platform{recorded ? static_cast<Console&>(*recorded) : outer.console, outer.clock,
                    outer.files, outer.terminal};
  Console& console = platform.console;
  // Standard output carries the answer alone.
  if (target.to_standard_output) console.show_on_standard_error();
  if (!options.quiet) show_banner(console);
  if (options.asks_for_usage()) {
    show_usage(console);
    show_option_help(console);
    return shown_text_status(console);
  }
  if (options.words.size() > 2) {
    console.note(
        "only the first two patterns are used; quote each pattern, as in "
        "mbrgrid 'src/*.cbl' 'cpy/*.cpy', so that the shell does not expand it");
  }

  ProcessRequest request;
  request.source_pattern = options.source_pattern();
  request.copy_pattern = options.copy_pattern();
  request.more_program_patterns = options.more_program_patterns;
  request.more_copy_patterns = options.more_copy_patterns;
  request.exclude_patterns = options.exclude_patterns;
  request.copies_win = options.modern;
  request.system_patterns = options.system_members;
  request.any_case = options.any_case;
  request.sql_include = options.sql_include;
  request.format = options.format_to_read();
  request.directives = options.reads_directives();
  // What follows the name decides the library: the statement is read to
  // its period.
  request.statements = options.modern || options.has_libraries();
  request.every_division = options.modern;
  request.quiet = options.quiet;
  request.no_limits = options.no_limits;
  // A cache that is the output would take the answer's place, or the
  // answer the cache's: it is neither read nor written.
  const bool cache_in_output =
      options.cache && cache_is_output(platform.files, *options.cache, target);
  // A run asked about changes looks at paths beyond its files: the cache
  // does not remember it.
  std::string key;
  if (options.cache && !cache_in_output) {
    request.cache = *options.cache;
    if (!options.asks_about_changes()) key = run_key(arguments, options, target, platform.clock);
    request.run_key = key;
    if (!target.to_standard_output) request.output_path = target.path;
  }
  request.jobs = jobs_to_use(options);
  request.progress = progress;
  FileId output_id;
  if (!target.to_standard_output && platform.files.file_id(target.path, &output_id)) {
    request.output_id = output_id;
    request.output_is_own = begins_as_own_output(platform.files, target.path);
  }
  // What the run says, and the status it ends with.
  Diagnostics diagnostics(console);
  // The changed files are read before any source: a list that cannot be
  // read leaves the run no question to answer.
  GatheredChanges changes;
  if (options.asks_about_changes()) {
    std::string error;
    if (!gather_changes({options.changed, options.changed_from}, platform.files, &changes,
                        &error)) {
      diagnostics.report(Diagnostic(NoteKind::kCannotReadChanges, error));
      return exit_status(diagnostics.status());
    }
    for (Diagnostic& note : changes.notes) diagnostics.report(std::move(note));
  }
  if (cache_in_output) {
    diagnostics.report(Diagnostic(
        NoteKind::kCachePassedOver,
        "the cache " + *options.cache + " is the output file: it is neither read nor written"));
  }
  if (recorded) recorded->start();
  Processed processed = process_files(request, platform.files, console, diagnostics);
  // A record that does not read back (the cache's checksum held, so never
  // but by a fault) is not shown: the run is made.
  if (processed.outcome == ProcessOutcome::kRemembered &&
      !is_console_record(processed.cache->memo()->console)) {
    request.run_key = {};
    processed = process_files(request, platform.files, console, diagnostics);
  }
  const ProcessReport& report = processed.report;
  switch (processed.outcome) {
    case ProcessOutcome::kRemembered:
      if (progress != nullptr) progress->erase();
      return show_remembered(processed, platform, diagnostics);
    case ProcessOutcome::kCompleted: {
      if (progress != nullptr) progress->erase();
      OutputPieces* pieces = recorded && target.to_standard_output ? &*recorded : nullptr;
      const bool written =
          write_answer(*processed.tables, options, target, platform, report, diagnostics,
                       options.asks_about_changes() ? &changes.paths : nullptr, pieces);
      if (written && !options.quiet) show_output_file_name(target.shown_name, console);
      std::optional<RunMemo> memo;
      if (written && !processed.memo_key.empty() && recorded->whole()) {
        memo = run_to_remember(std::move(processed.memo_key), *recorded, target, platform.files,
                               diagnostics);
      }
      // Two names of one file, neither there before the run, are told only
      // now.
      if (processed.cache != nullptr &&
          cache_is_output(platform.files, processed.cache->path(), target)) {
        diagnostics.report(Diagnostic(
            NoteKind::kCacheNotWritten,
            "the cache " + processed.cache->path() + " was not written: it is the output file"));
        break;
      }
      save_scan_cache(processed, memo ? &*memo : nullptr, diagnostics);
      break;
    }
    case ProcessOutcome::kOutputIsInput:
      diagnostics.report(Diagnostic(NoteKind::kOutputIsInput,
                                    "the output " + target.shown_name + " is the input file " +
                                        report.output_input + "; nothing was read or written",
                                    report.output_input));
      break;
    case ProcessOutcome::kNotFound:
      break;
  }
  return exit_status(diagnostics.status());
}

// A quiet run shows nothing when it is complete. Its notes are held until
// the end and shown only when it is not: then everything it found to say
// may help. On a terminal it shows its progress on one line, which every
// other line the run shows clears first.
int run_quietly(Platform& platform, const Options& options,
                const std::vector<std::string>& arguments) {
  std::optional<ProgressLine> progress;
  std::optional<ProgressConsole> progress_console;
  Console* console = &platform.console;
  if (platform.terminal != nullptr && platform.terminal->is_terminal()) {
    progress.emplace(*platform.terminal);
    progress_console.emplace(platform.console, *progress);
    console = &*progress_console;
  }
  HeldNotesConsole held(*console);
  Platform quiet{held, platform.clock, platform.files, platform.terminal};
  const int status = run_with_options(quiet, options, progress ? &*progress : nullptr, arguments);
  if (progress) progress->erase();
  if (status != kExitComplete) held.show_held_notes();
  return status;
}

}  // namespace

namespace {

int run_command_line(Platform& platform, const std::vector<std::string>& arguments);

}  // namespace

// A failure no stage can go on from (memory, a thread): the run ends with
// what it was, the output file left as it was, never by std::terminate.
int run_driver(Platform& platform, const std::vector<std::string>& arguments) {
  try {
    return run_command_line(platform, arguments);
  } catch (const std::exception& failure) {
    platform.console.note(std::string("the run stopped: ") + failure.what());
  }
  return kExitNoOutput;
}

namespace {

int run_command_line(Platform& platform, const std::vector<std::string>& arguments) {
  Console& console = platform.console;
  Options options;
  std::string error;
  std::vector<std::string> expanded;
  if (!expand_argument_files(arguments, platform.files, &expanded, &error) ||
      !read_arguments(expanded, &options, &error)) {
    console.note(error);
    return kExitNoOutput;
  }
  // --help wins over --version, and --version over a missing pattern.
  if (options.version && !options.asks_for_help()) {
    console.show_line("mbrgrid " MBRGRID_VERSION);
    return shown_text_status(console);
  }
  if (options.quiet && !options.asks_for_usage()) return run_quietly(platform, options, expanded);
  return run_with_options(platform, options, nullptr, expanded);
}

}  // namespace

}  // namespace mbrgrid
