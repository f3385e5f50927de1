#include "run/write_answer.h"

#include <string>
#include <vector>

#include "matrix/answer.h"
#include "matrix/answer_formats.h"
#include "matrix/output_writer.h"
#include "matrix/usage_notes.h"
#include "run/note_gathering_console.h"

namespace mbrgrid {

bool write_answer(const Tables& tables, const Options& options, const AnswerTarget& target,
                  Platform& platform, const ProcessReport& report,
                  std::span<const std::string> said_before) {
  NoteGatheringConsole console(platform.console);
  AnswerRequest request;
  request.members = options.members;
  request.stable_rows = options.no_limits;
  const Answer answer = build_answer(tables, request, console);
  for (const std::string& name : answer.unknown_members) {
    console.note("--member " + name + ": no program uses a member of that name");
  }

  const std::vector<std::string> usage = usage_notes(answer, report.uncounted_names);
  const std::string date = platform.clock.date_yymmdd();
  std::vector<std::string> notes;
  const AnswerFormat& format = *target.format;
  if (format.needs_notes) {
    notes.assign(said_before.begin(), said_before.end());
    notes.insert(notes.end(), console.gathered().begin(), console.gathered().end());
    // The usage notes follow the answer on the console; the page has them too.
    notes.insert(notes.end(), usage.begin(), usage.end());
  }
  AnswerFacts facts;
  facts.title_name = target.title_name;
  facts.run_date = date;
  facts.program_pattern = options.source_pattern();
  facts.copy_pattern = options.copy_pattern();
  facts.notes = notes;
  facts.without_limits = options.no_limits;
  facts.jobs = jobs_to_use(options);
  OutputWriter out(platform.files,
                   target.to_standard_output ? OutputTo::kStandardOutput : OutputTo::kFile,
                   target.path);
  if (!write_answer_output(format, answer, facts, out, console)) return false;
  for (const std::string& note : usage) console.note(note);
  return true;
}

}  // namespace mbrgrid
