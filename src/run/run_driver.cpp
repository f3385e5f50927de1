#include "run/run_driver.h"

#include <memory>
#include <optional>

#include "files/process_files.h"
#include "files/progress_line.h"
#include "matrix/usage_notes.h"
#include "run/answer_target.h"
#include "run/change_source.h"
#include "run/note_gathering_console.h"
#include "run/options.h"
#include "run/usage.h"
#include "run/write_answer.h"
#include "scan/table_ops.h"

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

}  // namespace

void show_banner(Console& console) {
  console.show_line(kCopyrightLine);
  console.show_line(std::string(44, ' ') + std::string(kContactText) + std::string(3, ' '));
  console.show_line(std::string(33, ' ') + std::string(kSecondContactText));
}

void show_output_file_name(std::string_view output_file_name, Console& console) {
  console.show(kClosingLabel);
  std::string name(output_file_name);
  if (name.size() < 32) name.resize(32, ' ');
  console.show_line(name);
}

void close_open_files(Platform& platform) {
  if (platform.files.input_is_open()) platform.files.close_input();
  if (platform.files.output_is_open()) platform.files.abandon_output();
}

int end_run(Platform& platform, int status) {
  close_open_files(platform);
  return status;
}

namespace {

// The run once the command line is read: the banner, the passes, the output.
int run_with_options(Platform& platform, const Options& options, ProgressLine* progress) {
  Console& console = platform.console;
  const AnswerTarget target = answer_target(options, platform.clock);
  // Standard output carries the answer alone.
  if (target.to_standard_output) console.show_on_standard_error();
  if (!options.quiet) show_banner(console);
  if (options.asks_for_usage()) {
    show_usage(console);
    show_option_help(console);
    return end_run(platform, kExitComplete);
  }
  if (options.words.size() > 2) {
    console.note(
        "only the first two patterns are used; quote each pattern, as in "
        "mbrgrid 'src/*.cbl' 'cpy/*.cpy', so that the shell does not expand it");
  }

  // The changed files are read before any source: a list that cannot be
  // read leaves the run no question to answer.
  GatheredChanges changes;
  if (options.asks_about_changes()) {
    std::string error;
    if (!gather_changes({options.changed, options.changed_from}, platform.files, &changes,
                        &error)) {
      console.note(error);
      return end_run(platform, kExitNoOutput);
    }
    for (const std::string& note : changes.notes) console.note(note);
  }

  // The tables are large and live for the whole run: set aside once.
  auto tables = std::make_unique<Tables>();
  clear_tables(*tables, options.no_limits);
  ProcessRequest request;
  request.source_pattern = options.source_pattern();
  request.copy_pattern = options.copy_pattern();
  request.more_program_patterns = options.more_program_patterns;
  request.more_copy_patterns = options.more_copy_patterns;
  request.any_case = options.any_case;
  request.sql_include = options.sql_include;
  request.quiet = options.quiet;
  request.jobs = jobs_to_use(options);
  request.progress = progress;
  FileId output_id;
  if (!target.to_standard_output && platform.files.file_id(target.path, &output_id)) {
    request.output_id = output_id;
  }
  ProcessReport report;
  // What the passes say, for the answers that show it.
  NoteGatheringConsole passes_console(console);
  if (process_files(request, *tables, platform.files, passes_console, &report) ==
      ProcessOutcome::kNotFound) {
    return end_run(platform, kExitNoOutput);
  }
  if (progress != nullptr) progress->erase();
  if (!write_answer(*tables, options, target, platform, report, passes_console.gathered(),
                    options.asks_about_changes() ? &changes.paths : nullptr)) {
    return end_run(platform, kExitNoOutput);
  }
  report_usage_notes(*tables, console, report.uncounted_names);
  show_output_file_name(target.shown_name, console);
  return end_run(platform, report.incomplete ? kExitIncomplete : kExitComplete);
}

}  // namespace

int run_driver(Platform& platform, const std::vector<std::string>& arguments) {
  Console& console = platform.console;
  Options options;
  std::string error;
  if (!read_arguments(arguments, &options, &error)) {
    console.note(error);
    return end_run(platform, kExitNoOutput);
  }
  // --help wins over --version, and --version over a missing pattern.
  if (options.version && !options.asks_for_help()) {
    console.show_line("mbrgrid " MBRGRID_VERSION);
    return end_run(platform, kExitComplete);
  }
  // A quiet run on a terminal shows its progress on one line, which every
  // other line the run shows clears first.
  if (options.quiet && !options.asks_for_usage() && platform.terminal != nullptr &&
      platform.terminal->is_terminal()) {
    ProgressLine progress(*platform.terminal);
    ProgressConsole progress_console(console, progress);
    Platform quiet{progress_console, platform.clock, platform.files, platform.terminal};
    int status = run_with_options(quiet, options, &progress);
    progress.erase();
    return status;
  }
  return run_with_options(platform, options, nullptr);
}

}  // namespace mbrgrid
