#include "run/page_facts.h"

namespace mbrgrid {

std::vector<HtmlPass> page_passes(const Options& options) {
  std::vector<HtmlPass> passes;
  for (const std::string& pattern : options.more_program_patterns) {
    passes.push_back(HtmlPass{"--programs", pattern});
  }
  for (const CopyPattern& pattern : options.more_copy_patterns) {
    passes.push_back(
        HtmlPass{pattern.library.empty() ? std::string("--copy") : "--library " + pattern.library,
                 pattern.pattern});
  }
  return passes;
}

std::string page_options(const Options& options) {
  std::string text;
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
  if (options.source_format) add("--source-format", source_format_name(*options.source_format));
  for (const std::string& member : options.members) add("--member", member);
  for (const std::string& pattern : options.system_members) add("--system", pattern);
  if (options.jobs != 0) add("--jobs", std::to_string(options.jobs));
  if (options.quiet) add("--quiet");
  return text;
}

std::vector<HtmlNote> page_notes(std::span<const Diagnostic> said, const ProcessReport& report) {
  std::vector<HtmlNote> notes;
  for (const Diagnostic& said_note : said) {
    HtmlNote& note = notes.emplace_back(HtmlNote{said_text(said_note), {}});
    const NoteFacts facts = note_facts(said_note.kind);
    if (facts.json_list == JsonList::kUncountedStatements) {
      std::vector<std::string> places;
      for (const UncountedStatement& statement : report.uncounted) {
        const NoteKind kind =
            statement.sql_include ? NoteKind::kUncountedSqlInclude : NoteKind::kUncountedOtherCase;
        if (kind != said_note.kind) continue;
        places.push_back(statement.file + ", line " + std::to_string(statement.line) + ": " +
                         statement.name);
      }
      // The line names as many places as it shows.
      if (places.size() > facts.list_limit) note.items = std::move(places);
    } else if (facts.list_limit != 0 && said_note.names.size() > facts.list_limit) {
      note.items = said_note.names;
    }
  }
  return notes;
}

}  // namespace mbrgrid
