// The formats of the answer, one entry each: the name --format takes, where
// the answer goes without -o, and its writer, which takes the answer and
// the run's report. A new format is one entry here and one writer.
#ifndef MBRGRID_WRITERS_ANSWER_FORMATS_H_
#define MBRGRID_WRITERS_ANSWER_FORMATS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answer/answer.h"
#include "answer/run_report.h"
#include "scan/diagnostics.h"
#include "writers/output_writer.h"

namespace mbrgrid {

struct AnswerFormat {
  std::string_view name;
  // Without -o the answer goes to standard output (formats for tools), not
  // to the file named after the first pattern.
  bool to_standard_output = false;
  // Writes the answer into `out`, open, with what it needs of the run's
  // report; adds to `once_written` what to say once the output is in place.
  void (*write)(const Answer& answer, const RunReport& report, OutputWriter& out,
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
bool write_answer_output(const AnswerFormat& format, const Answer& answer, const RunReport& report,
                         OutputWriter& out, Diagnostics& diagnostics);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_ANSWER_FORMATS_H_
