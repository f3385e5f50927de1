/*
 * Turns the options and diagnostics of a run into the lists and text the html page prints. The
 * three functions share no state and only read their arguments, so they can be called in any
 * order. Passes and options are put back into command line form; notes keep the order they were
 * said in, and get a list attached where their line does not show everything.
 */
#include "run/page_facts.h"

#include "answer/library_misses.h"
#include "answer/name_clashes.h"

namespace mbrgrid {

namespace {

// The usage notes name the first ten names of a list.
constexpr std::size_t kNamesInLine = 10;

}  // namespace

std::vector<HtmlPass> page_passes(const Options& options) {
  std::vector<HtmlPass> passes;
  for (const std::string& pattern : options.more_program_patterns) {
    passes.push_back(HtmlPass{"--programs", pattern});
  }
  for (const CopyPattern& pattern : options.more_copy_patterns) {
    // An empty library gives the label "--copy"; a library LIB gives "--library LIB".
    passes.push_back(
        HtmlPass{pattern.library.empty() ? std::string("--copy") : "--library " + pattern.library,
                 pattern.pattern});
  }
  return passes;
}

std::string page_options(const Options& options) {
  std::string text;
  // The space goes in before each option but the first: any_case with jobs 4 gives "--any-case
  // --jobs 4". An empty value leaves the option alone.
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
    // The reference holds for this turn only, as the next emplace_back may move the notes.
    HtmlNote& note = notes.emplace_back(HtmlNote{said_text(said_note), {}});
    switch (said_note.kind) {
      case NoteKind::kUncountedOtherCase:
      case NoteKind::kUncountedSqlInclude: {
        const Uncounted kind = said_note.kind == NoteKind::kUncountedSqlInclude
                                   ? Uncounted::kSqlInclude
                                   : Uncounted::kNotInCapitals;
        std::vector<std::string> places;
        for (const UncountedStatement& statement : report.uncounted) {
          if (statement.kind != kind) continue;
          places.push_back(statement.file + ", line " + std::to_string(statement.line) + ": " +
                           statement.name);
        }
        // One statement: the line names its place already.
        if (places.size() > 1) note.items = std::move(places);
        break;
      }
      case NoteKind::kMissingMembers:
      case NoteKind::kUnusedCopyFiles:
        // Ten names fit in the line, so the list is attached from the eleventh on.
        if (said_note.names.size() > kNamesInLine) note.items = said_note.names;
        break;
      case NoteKind::kLibraryMisses:
        if (said_note.names.size() > kLibraryMissesShown) note.items = said_note.names;
        break;
      case NoteKind::kHiddenCopyFiles:
      case NoteKind::kSharedProgramNames:
        if (said_note.names.size() > kClashItemsShown) note.items = said_note.names;
        break;
      default:
        break;
    }
  }
  return notes;
}

}  // namespace mbrgrid
