#include "run/write_answer.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "matrix/affected_programs.h"
#include "matrix/column_numbering.h"
#include "matrix/csv_writer.h"
#include "matrix/dot_writer.h"
#include "matrix/file_order.h"
#include "matrix/html_writer.h"
#include "matrix/json_writer.h"
#include "matrix/list_writer.h"
#include "matrix/make_writer.h"
#include "matrix/matrix_columns.h"
#include "matrix/output_writer.h"
#include "matrix/pairs_writer.h"
#include "matrix/usage_notes.h"
#include "run/note_gathering_console.h"
#include "run/page_facts.h"
#include "run/run_changes.h"
#include "run/run_driver.h"
#include "scan/reach_marking.h"

namespace mbrgrid {

namespace {

bool write_page(const Tables& tables, const MatrixColumns& columns, const Options& options,
                const AnswerTarget& target, Platform& platform, OutputWriter& out,
                const std::vector<std::string>& said, const ProcessReport& report) {
  // The usage notes follow the answer on the console; the page has them too.
  const std::vector<HtmlNote> notes = page_notes(said, tables, report);
  const std::vector<HtmlPass> passes = page_passes(options);
  const std::string options_text = page_options(options);
  const std::string date = platform.clock.date_yymmdd();
  HtmlPage page;
  page.title_name = target.title_name;
  page.run_date = date;
  page.program_pattern = options.source_pattern();
  page.copy_pattern = options.copy_pattern();
  page.more_passes = passes;
  page.options = options_text;
  page.notes = notes;
  return write_html(tables, columns, page, out, platform.console);
}

// Keeps, of the kept columns, those in `changed` (ascending).
void keep_changed_columns(const std::vector<std::uint32_t>& changed, MatrixColumns& columns) {
  std::vector<std::uint32_t> kept;
  std::set_intersection(columns.kept.begin(), columns.kept.end(), changed.begin(), changed.end(),
                        std::back_inserter(kept));
  columns.kept = std::move(kept);
}

bool write_json_answer(const Tables& tables, const MatrixColumns& columns, const Options& options,
                       const AnswerTarget& target, Platform& platform, OutputWriter& out,
                       const ProcessReport& report, std::vector<std::string> messages,
                       const std::vector<std::vector<std::string>>& cycles,
                       const std::vector<std::string>& unknown_members) {
  for (std::string& note : usage_notes(tables, report.uncounted_names)) {
    messages.push_back(std::move(note));
  }
  std::vector<JsonPass> passes;
  for (const PassSummary& pass : report.passes) {
    passes.push_back(JsonPass{pass.pattern, pass.kind, pass.from_option, pass.files});
  }
  std::vector<JsonUncounted> uncounted;
  for (const UncountedStatement& statement : report.uncounted) {
    uncounted.push_back(
        JsonUncounted{statement.sql_include, statement.name, statement.file, statement.line});
  }
  const std::string date = platform.clock.date_yymmdd();
  JsonRun run;
  run.version = MBRGRID_VERSION;
  run.run_date = date;
  run.output = target.title_name;
  // The answer is written, so the run ends complete or with something unread.
  run.exit_status = report.incomplete ? kExitIncomplete : kExitComplete;
  run.passes = passes;
  run.any_case = options.any_case;
  run.sql_include = options.sql_include;
  run.no_limits = options.no_limits;
  run.quiet = options.quiet;
  run.jobs = jobs_to_use(options);
  run.members_asked = options.members;
  run.cycles = cycles;
  run.uncounted = uncounted;
  run.unknown_members = unknown_members;
  run.uncounted_names = report.uncounted_names;
  run.messages = messages;
  return write_json(tables, columns, run, out, platform.console);
}

}  // namespace

bool write_answer(Tables& tables, const Options& options, const AnswerTarget& target,
                  Platform& platform, const ProcessReport& report,
                  std::span<const std::string> said_before,
                  const std::vector<ChangedPath>* changes) {
  NoteGatheringConsole console(platform.console);
  std::vector<std::vector<std::string>> cycles;
  mark_reached_members(tables, console, &cycles);
  std::uint32_t column_count = 0;
  number_member_columns(tables, column_count, console);
  MatrixColumns columns = matrix_columns(tables, column_count);
  // The member files are found in scan order, so before the rows are sorted.
  if (target.format != OutputFormat::kCsv) find_member_files(tables, columns);
  std::vector<std::string> unknown_members;
  if (!options.members.empty()) {
    unknown_members = keep_named_columns(tables, options.members, columns);
    for (const std::string& name : unknown_members) {
      console.note("--member " + name + ": no program uses a member of that name");
    }
  }
  // The changes are matched to the files in scan order, where the first
  // file of a name is the one that wins.
  std::vector<MatchedChange> matched;
  if (changes != nullptr) matched = match_run_changes(tables, options, *changes, platform.files);
  sort_file_table(tables, options.no_limits);
  std::optional<AffectedPrograms> affected;
  if (changes != nullptr) {
    affected = affected_programs(tables, columns, matched);
    for (const std::string& note : affected->notes) console.note(note);
    keep_changed_columns(affected->columns, columns);
  }

  OutputWriter out(platform.files,
                   target.to_standard_output ? OutputTo::kStandardOutput : OutputTo::kFile,
                   target.path);
  switch (target.format) {
    case OutputFormat::kPairs:
      return write_pairs(tables, columns, out, console, jobs_to_use(options));
    case OutputFormat::kList:
      return write_program_list(tables, affected ? &*affected : nullptr, out, console);
    case OutputFormat::kMake:
      return write_make_rules(tables, columns, out, console,
                              options.make_target ? *options.make_target : kDefaultMakeTarget);
    case OutputFormat::kHtml: {
      std::vector<std::string> notes(said_before.begin(), said_before.end());
      notes.insert(notes.end(), console.gathered().begin(), console.gathered().end());
      return write_page(tables, columns, options, target, platform, out, notes, report);
    }
    case OutputFormat::kJson: {
      std::vector<std::string> messages(said_before.begin(), said_before.end());
      messages.insert(messages.end(), console.gathered().begin(), console.gathered().end());
      return write_json_answer(tables, columns, options, target, platform, out, report,
                               std::move(messages), cycles, unknown_members);
    }
    case OutputFormat::kDot:
      return write_dot(tables, columns, out, console);
    case OutputFormat::kCsv:
      break;
  }
  CsvLayout layout;
  layout.without_limits = options.no_limits;
  return write_matrix(tables, columns, target.title_name, platform.clock.date_yymmdd(), layout, out,
                      console, jobs_to_use(options));
}

}  // namespace mbrgrid
