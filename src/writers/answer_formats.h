// The formats of the answer, one entry each: the name --format takes, where
// the answer goes without -o, and its writer. A new format is one entry here
// and one writer.
#ifndef MBRGRID_WRITERS_ANSWER_FORMATS_H_
#define MBRGRID_WRITERS_ANSWER_FORMATS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answer/affected_programs.h"
#include "answer/answer.h"
#include "scan/diagnostics.h"
#include "writers/html_writer.h"
#include "writers/json_writer.h"
#include "writers/make_target.h"
#include "writers/output_writer.h"

namespace mbrgrid {

// What a writer may need beside the answer.
struct AnswerFacts {
  std::string_view title_name;  // what the title line of the matrix begins with
  std::string_view run_date;    // yymmdd
  std::string_view program_pattern;
  std::string_view copy_pattern;
  // The page's own facts (its notes with their whole lists); null: none.
  const HtmlPage* page = nullptr;
  bool without_limits = false;  // --no-limits: counts in full, heading never cut
  unsigned jobs = 1;            // threads that build the rows
  std::string_view make_target = kDefaultMakeTarget;  // the template of a make rule's target
  // Everything the run knows beside the answer, for the answers that tell
  // it all; null: none.
  const JsonRun* run = nullptr;
  // Asked about changes: the programs they lead to, each with the changed
  // paths, members, marks and vias that lead there (the answer holds those
  // rows and the changed members' columns alone); null otherwise.
  const AffectedPrograms* changes = nullptr;
};

struct AnswerFormat {
  std::string_view name;
  // Without -o the answer goes to standard output (formats for tools), not
  // to the file named after the first pattern.
  bool to_standard_output = false;
  // The writer lists the run's notes: they are gathered for it.
  bool needs_notes = false;
  // Writes the answer into `out`, open; adds to `once_written` what to say
  // once the output is in place.
  void (*write)(const Answer& answer, const AnswerFacts& facts, OutputWriter& out,
                Diagnostics& diagnostics, std::vector<Diagnostic>& once_written);
  // Asked about changes, the writer is given only the programs to rebuild
  // and the changed members' columns; otherwise the whole answer (make
  // rules of every program, the whole graph).
  bool narrows_to_changes = true;
};

// Every format, the default (csv) first.
std::span<const AnswerFormat> answer_formats();
// The format of that name, or null.
const AnswerFormat* find_answer_format(std::string_view name);
// "csv, pairs, make, html, json, dot or list".
std::string answer_format_names();

// The one place an answer is written: opens `out`, has the format's writer
// fill it, finishes it, then reports what the writer left to say. On
// failure the output is removed (a previous file stays as it was), one note
// names it with the reason, and the result is false.
bool write_answer_output(const AnswerFormat& format, const Answer& answer, const AnswerFacts& facts,
                         OutputWriter& out, Diagnostics& diagnostics);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_ANSWER_FORMATS_H_
