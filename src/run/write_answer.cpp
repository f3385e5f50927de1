#include "run/write_answer.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answer/affected_programs.h"
#include "answer/answer.h"
#include "answer/usage_notes.h"
#include "run/page_facts.h"
#include "run/run_changes.h"
#include "run/run_driver.h"
#include "writers/answer_formats.h"
#include "writers/json_writer.h"
#include "writers/make_target.h"
#include "writers/output_writer.h"

namespace mbrgrid {

bool write_answer(const Tables& tables, const Options& options, const AnswerTarget& target,
                  Platform& platform, const ProcessReport& report, Diagnostics& diagnostics,
                  const std::vector<ChangedPath>* changes) {
  AnswerRequest request;
  request.members = options.members;
  request.stable_rows = options.no_limits;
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
    const std::vector<MatchedChange> matched =
        match_run_changes(tables, whole.member_files, options, *changes, platform.files);
    affected = affected_programs(whole, matched);
    for (const Diagnostic& note : affected->notes) diagnostics.report(note);
    for_changes = answer_for_changes(whole, *affected);
  }
  const AnswerFormat& format = *target.format;
  const Answer& answer = affected && format.narrows_to_changes ? for_changes : whole;

  // The usage notes, the library misses and the name clashes follow the
  // answer on the console; the answers that list what the run said have
  // them too.
  std::vector<Diagnostic> usage = usage_notes(answer, report.uncounted_names, report.system_names);
  for (Diagnostic& note : library_miss_notes(answer.library_misses))
    usage.push_back(std::move(note));
  for (Diagnostic& note : name_clash_notes(answer.name_clashes)) usage.push_back(std::move(note));
  const std::string date = platform.clock.date_yymmdd();
  std::vector<Diagnostic> said;
  std::vector<std::string> said_lines;
  std::vector<std::vector<std::string>> cycles;
  HtmlPage page;
  std::vector<HtmlNote> page_note_list;
  std::vector<HtmlPass> passes_after;
  std::string options_text;
  if (format.needs_notes) {
    said = diagnostics.notes();
    said.insert(said.end(), usage.begin(), usage.end());
    for (const Diagnostic& note : said) {
      said_lines.push_back(said_text(note));
      if (note.kind == NoteKind::kRecursiveCopy) cycles.push_back(note.names);
    }
    page_note_list = page_notes(said, report);
    passes_after = page_passes(options);
    options_text = page_options(options);
    page.more_passes = passes_after;
    page.options = options_text;
    page.notes = page_note_list;
  }
  std::vector<JsonPass> passes;
  for (const PassSummary& pass : report.passes) {
    passes.push_back(JsonPass{pass.pattern, pass.kind, pass.from_option, pass.files, pass.library});
  }
  std::vector<JsonUncounted> uncounted;
  for (const UncountedStatement& statement : report.uncounted) {
    uncounted.push_back(JsonUncounted{statement.kind == Uncounted::kSqlInclude, statement.name,
                                      statement.file, statement.line});
  }
  // The files not read, each with the note that tells why.
  std::vector<JsonNotRead> not_read;
  for (const Diagnostic& note : said) {
    const std::string_view kind = note.kind == NoteKind::kCannotOpen   ? "not_open"
                                  : note.kind == NoteKind::kReadFailed ? "read_error"
                                  : note.kind == NoteKind::kHeldMore   ? "grew"
                                  : note.kind == NoteKind::kCannotList ? "not_listed"
                                                                       : "";
    if (!kind.empty()) not_read.push_back(JsonNotRead{kind, note.file, note.text});
  }
  JsonRun run;
  run.version = MBRGRID_VERSION;
  run.run_date = date;
  run.output = target.title_name;
  // The answer is written, so the run ends complete or with something unread.
  run.exit_status =
      diagnostics.status() == RunStatus::kIncomplete ? kExitIncomplete : kExitComplete;
  run.passes = passes;
  run.any_case = options.any_case;
  run.sql_include = options.sql_include;
  run.no_limits = options.no_limits;
  run.quiet = options.quiet;
  run.modern = options.modern;
  run.source_format = source_format_name(options.format_to_read());
  run.jobs = jobs_to_use(options);
  run.members_asked = options.members;
  run.cycles = cycles;
  run.uncounted = uncounted;
  run.not_read = not_read;
  run.unknown_members = answer.unknown_members;
  run.uncounted_names = report.uncounted_names;
  run.system_names = report.system_names;
  run.messages = said_lines;

  AnswerFacts facts;
  facts.title_name = target.title_name;
  facts.run_date = date;
  facts.program_pattern = options.source_pattern();
  facts.copy_pattern = options.copy_pattern();
  facts.without_limits = options.no_limits;
  facts.jobs = jobs_to_use(options);
  facts.make_target = options.make_target ? *options.make_target : kDefaultMakeTarget;
  facts.page = &page;
  facts.run = &run;
  facts.changes = affected ? &*affected : nullptr;
  OutputWriter out(platform.files,
                   target.to_standard_output ? OutputTo::kStandardOutput : OutputTo::kFile,
                   target.path);
  if (!write_answer_output(format, answer, facts, out, diagnostics)) return false;
  for (Diagnostic& note : usage) diagnostics.report(std::move(note));
  return true;
}

}  // namespace mbrgrid
