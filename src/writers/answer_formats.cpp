#include "writers/answer_formats.h"

#include <array>

#include "writers/csv_writer.h"
#include "writers/dot_writer.h"
#include "writers/html_writer.h"
#include "writers/list_writer.h"
#include "writers/make_writer.h"
#include "writers/pairs_writer.h"

namespace mbrgrid {

namespace {

void csv_answer(const Answer& answer, const AnswerFacts& facts, OutputWriter& out,
                Diagnostics& diagnostics, std::vector<Diagnostic>& once_written) {
  CsvLayout layout;
  layout.without_limits = facts.without_limits;
  std::string note =
      write_matrix(answer, facts.title_name, facts.run_date, layout, out, diagnostics, facts.jobs);
  if (!note.empty()) once_written.emplace_back(NoteKind::kHeadingCut, std::move(note));
}

void pairs_answer(const Answer& answer, const AnswerFacts& facts, OutputWriter& out, Diagnostics&,
                  std::vector<Diagnostic>&) {
  write_pairs(answer, out, facts.jobs);
}

void make_answer(const Answer& answer, const AnswerFacts& facts, OutputWriter& out, Diagnostics&,
                 std::vector<Diagnostic>& once_written) {
  write_make_rules(answer, out, facts.make_target, &once_written);
}

void html_answer(const Answer& answer, const AnswerFacts& facts, OutputWriter& out, Diagnostics&,
                 std::vector<Diagnostic>&) {
  HtmlPage page;
  if (facts.page != nullptr) page = *facts.page;
  page.title_name = facts.title_name;
  page.run_date = facts.run_date;
  page.program_pattern = facts.program_pattern;
  page.copy_pattern = facts.copy_pattern;
  write_html(answer, page, out);
}

void json_answer(const Answer& answer, const AnswerFacts& facts, OutputWriter& out, Diagnostics&,
                 std::vector<Diagnostic>&) {
  const JsonRun no_run;
  write_json(answer, facts.run != nullptr ? *facts.run : no_run, facts.changes, out);
}

void list_answer(const Answer& answer, const AnswerFacts&, OutputWriter& out, Diagnostics&,
                 std::vector<Diagnostic>&) {
  write_program_list(answer, out);
}

void dot_answer(const Answer& answer, const AnswerFacts&, OutputWriter& out, Diagnostics&,
                std::vector<Diagnostic>&) {
  write_dot(answer, out);
}

constexpr std::array<AnswerFormat, 7> kFormats = {{
    {"csv", false, false, csv_answer},
    {"pairs", true, false, pairs_answer},
    {"make", true, false, make_answer, false},
    {"html", true, true, html_answer},
    {"json", true, true, json_answer},
    {"dot", true, false, dot_answer, false},
    {"list", true, false, list_answer},
}};

}  // namespace

std::span<const AnswerFormat> answer_formats() {
  return kFormats;
}

const AnswerFormat* find_answer_format(std::string_view name) {
  for (const AnswerFormat& format : kFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

std::string answer_format_names() {
  std::string names;
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    if (i > 0) names += i + 1 == kFormats.size() ? " or " : ", ";
    names += kFormats[i].name;
  }
  return names;
}

bool write_answer_output(const AnswerFormat& format, const Answer& answer, const AnswerFacts& facts,
                         OutputWriter& out, Diagnostics& diagnostics) {
  std::vector<Diagnostic> once_written;
  out.open();
  format.write(answer, facts, out, diagnostics, once_written);
  if (!out.finish()) {
    diagnostics.report(Diagnostic(NoteKind::kCannotWrite,
                                  "cannot write " + out.path() + ": " + out.error(), out.path()));
    return false;
  }
  for (Diagnostic& note : once_written) diagnostics.report(std::move(note));
  return true;
}

}  // namespace mbrgrid
