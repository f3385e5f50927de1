#include "run/write_answer.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answer/affected_programs.h"
#include "answer/answer.h"
#include "answer/library_misses.h"
#include "answer/name_clashes.h"
#include "answer/run_report.h"
#include "answer/usage_notes.h"
#include "run/run_changes.h"
#include "run/run_driver.h"
#include "writers/answer_formats.h"
#include "writers/output_writer.h"

namespace mbrgrid {

namespace {

// The report of the run as the passes and the stages so far leave it; the
// usage facts and notes and the changes come with the answer.
RunReport run_report(const Options& options, const AnswerTarget& target,
                     const ProcessReport& report, std::string date,
                     const Diagnostics& diagnostics) {
  RunReport run;
  run.version = MBRGRID_VERSION;
  run.run_date = std::move(date);
  run.title_name = target.title_name;
  run.program_pattern = options.source_pattern();
  run.copy_pattern = options.copy_pattern();
  // The answer is written, so the run ends complete or with something unread.
  run.exit_status =
      diagnostics.status() == RunStatus::kIncomplete ? kExitIncomplete : kExitComplete;
  RunOptions& in_effect = run.options;
  in_effect.any_case = options.any_case;
  in_effect.sql_include = options.sql_include;
  in_effect.no_limits = options.no_limits;
  in_effect.modern = options.modern;
  in_effect.quiet = options.quiet;
  if (options.source_format)
    in_effect.source_format_given = source_format_name(*options.source_format);
  in_effect.source_format_read = source_format_name(options.format_to_read());
  in_effect.members = options.members;
  in_effect.system_members = options.system_members;
  in_effect.jobs_given = options.jobs;
  in_effect.jobs = jobs_to_use(options);
  if (options.make_target) in_effect.make_target = *options.make_target;
  run.passes = report.passes;
  run.notes = diagnostics.notes();
  run.uncounted = report.uncounted;
  return run;
}

}  // namespace

bool write_answer(const Tables& tables, const Options& options, const AnswerTarget& target,
                  Platform& platform, const ProcessReport& report, Diagnostics& diagnostics,
                  const std::vector<ChangedPath>* changes, OutputPieces* pieces) {
  AnswerRequest request;
  request.members = options.members;
  request.stable_rows = options.no_limits;
  request.folders = &report.folder_libraries;
  const Answer whole = build_answer(tables, request, diagnostics);
  for (const std::string& name : whole.unknown_members) {
    diagnostics.report(Diagnostic(NoteKind::kUnknownMember,
                                  "--member " + name + ": no program uses a member of that name",
                                  {}, 0, {name}));
  }
  // Asked about changes, the answer is the programs they lead to.
  std::optional<AffectedPrograms> affected;
  Answer for_changes;
  if (changes != nullptr) {
    const RunChangeMatches matched = match_run_changes(
        tables, whole.member_files, options, *changes, platform.files, &report.folder_libraries);
    affected = affected_programs(whole, matched);
    for (Diagnostic& note : affected->notes) diagnostics.report(std::move(note));
    for_changes = answer_for_changes(whole, *affected);
  }
  const AnswerFormat& format = *target.format;
  const Answer& answer = affected && format.narrows_to_changes ? for_changes : whole;

  // The usage notes, the library misses and the name clashes follow the
  // answer on the console; the report of the run has them too.
  RunReport run = run_report(options, target, report, platform.clock.date_yymmdd(), diagnostics);
  run.usage = usage_facts(answer, report.uncounted_names, report.system_names);
  std::vector<Diagnostic> usage = usage_notes(run.usage);
  for (Diagnostic& note : library_miss_notes(answer.library_misses))
    usage.push_back(std::move(note));
  for (Diagnostic& note : path_miss_notes(answer.path_misses)) usage.push_back(std::move(note));
  for (Diagnostic& note : name_clash_notes(answer.name_clashes)) usage.push_back(std::move(note));
  run.notes.insert(run.notes.end(), usage.begin(), usage.end());
  run.changes = affected ? &*affected : nullptr;

  OutputWriter out(platform.files,
                   target.to_standard_output ? OutputTo::kStandardOutput : OutputTo::kFile,
                   target.path);
  out.tell_pieces_to(pieces);
  // A repeat run with the cache leaves an output it would not change as it
  // is, so that its stamp stays old enough to be trusted next time.
  if (options.cache) out.keep_unchanged();
  if (!write_answer_output(format, answer, run, out, diagnostics)) return false;
  for (Diagnostic& note : usage) diagnostics.report(std::move(note));
  return true;
}

}  // namespace mbrgrid
