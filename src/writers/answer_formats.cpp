/*
 * Maps a format name to the function that writes the answer in it. The adapters give writers with
 * differing parameters the one signature AnswerFormat::write points to, passing on what each needs
 * from the run's report. An entry found in kFormats goes to write_answer_output, which calls
 * through that pointer and holds the notes in once_written until the output is finished.
 */
#include "writers/answer_formats.h"

#include <array>

#include "writers/csv_writer.h"
#include "writers/dot_writer.h"
#include "writers/html_facts.h"
#include "writers/html_writer.h"
#include "writers/json_writer.h"
#include "writers/list_writer.h"
#include "writers/make_target.h"
#include "writers/make_writer.h"
#include "writers/pairs_writer.h"

namespace mbrgrid {

namespace {

void csv_answer(const Answer& answer, const RunReport& report, OutputWriter& out,
                Diagnostics& diagnostics, std::vector<Diagnostic>& once_written) {
  CsvLayout layout;
  layout.without_limits = report.options.no_limits;
  std::string note = write_matrix(answer, report.title_name, report.run_date, layout, out,
                                  diagnostics, report.options.jobs);
  // Held back instead of reported here, since finishing the output can still fail.
  if (!note.empty()) once_written.emplace_back(NoteKind::kHeadingCut, std::move(note));
}

void pairs_answer(const Answer& answer, const RunReport& report, OutputWriter& out, Diagnostics&,
                  std::vector<Diagnostic>&) {
  write_pairs(answer, out, report.options.jobs);
}

void make_answer(const Answer& answer, const RunReport& report, OutputWriter& out, Diagnostics&,
                 std::vector<Diagnostic>& once_written) {
  const std::string& target = report.options.make_target;
  write_make_rules(answer, out, target.empty() ? kDefaultMakeTarget : std::string_view(target),
                   &once_written);
}

void html_answer(const Answer& answer, const RunReport& report, OutputWriter& out, Diagnostics&,
                 std::vector<Diagnostic>&) {
  write_html(answer, html_page(report), out);
}

void json_answer(const Answer& answer, const RunReport& report, OutputWriter& out, Diagnostics&,
                 std::vector<Diagnostic>&) {
  write_json(answer, report, out);
}

void list_answer(const Answer& answer, const RunReport&, OutputWriter& out, Diagnostics&,
                 std::vector<Diagnostic>&) {
  write_program_list(answer, out);
}

void dot_answer(const Answer& answer, const RunReport&, OutputWriter& out, Diagnostics&,
                std::vector<Diagnostic>&) {
  write_dot(answer, out);
}

// answer_format_names lists the entries in this order. Where the fourth value is left out,
// narrows_to_changes keeps its default of true; make and dot turn it off.
constexpr std::array<AnswerFormat, 7> kFormats = {{
    {"csv", false, csv_answer},
    {"pairs", true, pairs_answer},
    {"make", true, make_answer, false},
    {"html", true, html_answer},
    {"json", true, json_answer},
    {"dot", true, dot_answer, false},
    {"list", true, list_answer},
}};

}  // namespace

std::span<const AnswerFormat> answer_formats() {
  return kFormats;
}

// The match is exact, case included, so "CSV" gives null. The pointer is into kFormats and stays
// valid for the whole run.
const AnswerFormat* find_answer_format(std::string_view name) {
  for (const AnswerFormat& format : kFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

std::string answer_format_names() {
  std::string names;
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    // With seven entries, i = 6 gets " or " before its name and i = 1 to 5 get a comma.
    if (i > 0) names += i + 1 == kFormats.size() ? " or " : ", ";
    names += kFormats[i].name;
  }
  return names;
}

bool write_answer_output(const AnswerFormat& format, const Answer& answer, const RunReport& report,
                         OutputWriter& out, Diagnostics& diagnostics) {
  std::vector<Diagnostic> once_written;
  // A file that cannot be created shows up as a failed finish() below, so the writer runs in that
  // case too.
  out.open();
  format.write(answer, report, out, diagnostics, once_written);
  if (!out.finish()) {
    diagnostics.report(Diagnostic(NoteKind::kCannotWrite,
                                  "cannot write " + out.path() + ": " + out.error(), out.path()));
    // Returning here drops once_written, so no heading-cut note speaks of a matrix that was not
    // written.
    return false;
  }
  for (Diagnostic& note : once_written) diagnostics.report(std::move(note));
  return true;
}

}  // namespace mbrgrid
