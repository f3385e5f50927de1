#include "run/write_answer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "matrix/column_numbering.h"
#include "matrix/csv_writer.h"
#include "matrix/file_order.h"
#include "matrix/html_writer.h"
#include "matrix/library_misses.h"
#include "matrix/make_writer.h"
#include "matrix/matrix_columns.h"
#include "matrix/output_writer.h"
#include "matrix/pairs_writer.h"
#include "matrix/usage_notes.h"
#include "run/note_gathering_console.h"
#include "scan/reach_marking.h"

namespace mbrgrid {

namespace {

// Every item of a list of a note.
constexpr std::size_t kWholeList = static_cast<std::size_t>(-1);

bool write_page(const Tables& tables, const MatrixColumns& columns, const Options& options,
                const AnswerTarget& target, Platform& platform, OutputWriter& out,
                std::vector<std::string> notes, const ProcessReport& report,
                const NameClashes& clashes) {
  // The usage notes, the library misses and the name clashes follow the
  // answer on the console; the page has them too, the lists whole.
  for (std::string& note : usage_notes(tables, report.uncounted_names, report.system_names)) {
    notes.push_back(std::move(note));
  }
  for (std::string& note : library_miss_notes(library_misses(tables), kWholeList)) {
    notes.push_back(std::move(note));
  }
  for (std::string& note : name_clash_notes(clashes, kWholeList)) {
    notes.push_back(std::move(note));
  }
  const std::string date = platform.clock.date_yymmdd();
  HtmlPage page;
  page.title_name = target.title_name;
  page.run_date = date;
  page.program_pattern = options.source_pattern();
  page.copy_pattern = options.copy_pattern();
  page.notes = notes;
  return write_html(tables, columns, page, out, platform.console);
}

}  // namespace

bool write_answer(Tables& tables, const Options& options, const AnswerTarget& target,
                  Platform& platform, const ProcessReport& report,
                  std::span<const std::string> said_before, const NameClashes& clashes) {
  NoteGatheringConsole console(platform.console);
  mark_reached_members(tables, console);
  std::uint32_t column_count = 0;
  number_member_columns(tables, column_count, console);
  MatrixColumns columns = matrix_columns(tables, column_count);
  // The member files are found in scan order, so before the rows are sorted.
  if (target.format != OutputFormat::kCsv) find_member_files(tables, columns);
  if (!options.members.empty()) {
    for (const std::string& name : keep_named_columns(tables, options.members, columns)) {
      console.note("--member " + name + ": no program uses a member of that name");
    }
  }
  sort_file_table(tables, options.no_limits);

  OutputWriter out(platform.files,
                   target.to_standard_output ? OutputTo::kStandardOutput : OutputTo::kFile,
                   target.path);
  switch (target.format) {
    case OutputFormat::kPairs:
      return write_pairs(tables, columns, out, console, jobs_to_use(options));
    case OutputFormat::kMake:
      return write_make_rules(tables, columns, out, console);
    case OutputFormat::kHtml: {
      std::vector<std::string> notes(said_before.begin(), said_before.end());
      notes.insert(notes.end(), console.gathered().begin(), console.gathered().end());
      return write_page(tables, columns, options, target, platform, out, std::move(notes), report,
                        clashes);
    }
    case OutputFormat::kCsv:
      break;
  }
  CsvLayout layout;
  layout.without_limits = options.no_limits;
  return write_matrix(tables, columns, target.title_name, platform.clock.date_yymmdd(), layout, out,
                      console, jobs_to_use(options));
}

}  // namespace mbrgrid
