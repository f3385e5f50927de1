#include "run/page_facts.h"

#include "matrix/usage_notes.h"

namespace mbrgrid {

namespace {

// The usage notes name the first ten names of a list.
constexpr std::size_t kNamesInLine = 10;

// Whether `note` is the line of the statements not counted of one kind.
bool tells_uncounted(std::string_view note, bool sql_include) {
  if (note.empty() || note[0] < '0' || note[0] > '9') return false;
  if (note.find(" not counted (") == std::string_view::npos) return false;
  return (note.find(" EXEC SQL INCLUDE statement") != std::string_view::npos) == sql_include;
}

}  // namespace

std::vector<HtmlPass> page_passes(const Options& options) {
  std::vector<HtmlPass> passes;
  for (const std::string& pattern : options.more_program_patterns) {
    passes.push_back(HtmlPass{"--programs", pattern});
  }
  for (const std::string& pattern : options.more_copy_patterns) {
    passes.push_back(HtmlPass{"--copy", pattern});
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
  for (const std::string& member : options.members) add("--member", member);
  if (options.jobs != 0) add("--jobs", std::to_string(options.jobs));
  if (options.quiet) add("--quiet");
  return text;
}

std::vector<HtmlNote> page_notes(std::span<const std::string> said, const Answer& answer,
                                 const ProcessReport& report) {
  std::vector<HtmlNote> notes;
  for (const std::string& line : said) {
    HtmlNote& note = notes.emplace_back(HtmlNote{line, {}});
    for (bool sql_include : {false, true}) {
      if (!tells_uncounted(line, sql_include)) continue;
      std::vector<std::string> places;
      for (const UncountedStatement& statement : report.uncounted) {
        if (statement.sql_include != sql_include) continue;
        places.push_back(statement.file + ", line " + std::to_string(statement.line) + ": " +
                         statement.name);
      }
      // One statement: the line names its place already.
      if (places.size() > 1) note.items = std::move(places);
    }
  }
  const UsageFacts facts = usage_facts(answer, report.uncounted_names);
  std::vector<std::string> usage = usage_notes(answer, report.uncounted_names);
  std::size_t next = 0;
  if (!facts.missing.empty()) {
    HtmlNote& note = notes.emplace_back(HtmlNote{usage[next++], {}});
    if (facts.missing.size() > kNamesInLine) note.items = facts.missing;
  }
  if (!facts.unused_files.empty()) {
    HtmlNote& note = notes.emplace_back(HtmlNote{usage[next++], {}});
    if (facts.unused_files.size() > kNamesInLine) {
      for (const FileEntry* file : facts.unused_files) note.items.push_back(file->file_name);
    }
  }
  return notes;
}

}  // namespace mbrgrid
