/*
 * Derives from a run's report the values that the page shows around its matrix. html_page copies
 * the simple fields and leaves the passes, the options and the notes to the three functions above
 * it, each of which builds a fresh list or string and leaves its input as it was.
 */
#include "writers/html_facts.h"

namespace mbrgrid {

std::vector<HtmlPass> page_passes(std::span<const PassSummary> passes) {
  std::vector<HtmlPass> shown;
  for (const PassSummary& pass : passes) {
    // A pass without this flag is left out; html_page carries the program and copy patterns in
    // fields of their own.
    if (!pass.from_option) continue;
    std::string option = pass.kind == FileKind::kProgram ? "--programs"
                         : pass.library.empty()          ? "--copy"
                                                         : "--library " + pass.library;
    shown.push_back(HtmlPass{std::move(option), pass.pattern});
  }
  return shown;
}

std::string page_options(const RunOptions& options) {
  std::string text;
  // The separating space depends on `text` being non-empty, so no call needs to know whether it is
  // the first. An empty value leaves the option's name alone.
  const auto add = [&](std::string_view option, std::string_view value = {}) {
    if (!text.empty()) text += ' ';
    text += option;
    if (!value.empty()) {
      text += ' ';
      text += value;
    }
  };
  if (options.any_case) add("--any-case");
  if (options.sql_include) add("--sql-include");
  if (options.no_limits) add("--no-limits");
  if (options.modern) add("--modern");
  if (!options.source_format_given.empty()) add("--source-format", options.source_format_given);
  for (const std::string& member : options.members) add("--member", member);
  for (const std::string& pattern : options.system_members) add("--system", pattern);
  if (options.jobs_given != 0) add("--jobs", std::to_string(options.jobs_given));
  if (options.quiet) add("--quiet");
  return text;
}

std::vector<HtmlNote> page_notes(std::span<const Diagnostic> said,
                                 std::span<const UncountedStatement> uncounted) {
  std::vector<HtmlNote> notes;
  for (const Diagnostic& said_note : said) {
    HtmlNote& note = notes.emplace_back(HtmlNote{said_text(said_note), {}});
    const NoteFacts facts = note_facts(said_note.kind);
    if (facts.json_list == JsonList::kUncountedStatements) {
      std::vector<std::string> places;
      for (const UncountedStatement& statement : uncounted) {
        // The list mixes statements of several kinds; a note takes those of its own kind, in the
        // order given.
        if (uncounted_kind(statement) != said_note.kind) continue;
        places.push_back(statement.file + ", line " + std::to_string(statement.line) + ": " +
                         statement.name);
      }
      // The line names as many places as it shows.
      if (places.size() > facts.list_limit) note.items = std::move(places);
    } else if (facts.list_limit != 0 && said_note.names.size() > facts.list_limit) {
      // A limit of 0 keeps a note out of this branch. With a limit of 10, ten names add no items,
      // while eleven bring all eleven, those already in the line included.
      note.items = said_note.names;
    }
  }
  return notes;
}

HtmlPage html_page(const RunReport& report) {
  HtmlPage page;
  page.title_name = report.title_name;
  page.run_date = report.run_date;
  page.program_pattern = report.program_pattern;
  page.copy_pattern = report.copy_pattern;
  page.more_passes = page_passes(report.passes);
  page.options = page_options(report.options);
  page.notes = page_notes(report.notes, report.uncounted);
  return page;
}

}  // namespace mbrgrid
