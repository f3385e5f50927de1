#include "writers/csv_writer.h"

#include <string>
#include <vector>

#include "answer/matrix_row_builder.h"
#include "writers/csv_field.h"
#include "writers/row_lines.h"

namespace mbrgrid {

namespace {

std::string count_text(std::size_t value, bool in_full) {
  if (!in_full) value %= 1000;
  std::string text = std::to_string(value);
  if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
  return text;
}

std::string title_line(const Tables& tables, std::uint32_t column_count,
                       std::string_view title_name, std::string_view run_date,
                       const CsvLayout& layout) {
  std::string line;
  append_csv_field(line, title_name);
  line += ',';
  line += run_date;
  line += ',';
  line += count_text(tables.file_count(), layout.without_limits);
  line += ',';
  line += count_text(column_count, layout.without_limits);
  return line;
}

// Where the heading line was cut: the first column whose name did not fit
// whole, and how many characters of it did.
struct HeadingCut {
  std::size_t column = 0;  // 0: nothing was cut
  std::size_t kept = 0;
};

// Appends "," and the name padded to 8, as far as they fit in the heading
// width when it has one.
void append_heading_piece(std::string& heading, const std::string& name, std::size_t column,
                          const CsvLayout& layout, HeadingCut& cut) {
  std::string shown;
  append_csv_field(shown, shown_name(name));
  if (layout.without_limits) {
    heading.push_back(',');
    heading.append(shown);
    return;
  }
  std::size_t kept = 0;
  if (heading.size() < kHeadingWidth) {
    heading.push_back(',');
    kept = std::min(shown.size(), kHeadingWidth - heading.size());
    // A quoted name is whole or not there: a quotation mark without its
    // partner would join the rest of the line to the field.
    if (kept < shown.size() && shown.front() == '"') kept = 0;
    heading.append(shown, 0, kept);
  }
  if (kept < shown.size() && cut.column == 0) cut = HeadingCut{column, kept};
}

// The kept columns' names; a column is counted by its place in the line.
std::string heading_line(const Tables& tables, const MatrixColumns& columns,
                         const CsvLayout& layout, Diagnostics& diagnostics, HeadingCut& cut) {
  std::string heading;
  heading.reserve(layout.without_limits ? 9 * columns.kept.size() : kHeadingWidth);
  for (std::size_t place = 1; place <= columns.kept.size(); ++place) {
    const std::uint32_t entry = columns.entry[columns.kept[place - 1]];
    if (entry == 0) {
      diagnostics.report(Diagnostic(NoteKind::kHeadingGuard, std::string(kHeadingGuardLine)));
      continue;
    }
    append_heading_piece(heading, columns.heading(tables, columns.kept[place - 1]), place, layout,
                         cut);
  }
  return heading;
}

// The row's name field, quoted when it holds what would split it.
bool name_needs_quotes(const MatrixRow& row) {
  return std::string_view(row.text).substr(0, row.name_length).find_first_of(",\"\r\n") !=
         std::string_view::npos;
}

// The row with its name quoted and the kept columns only.
void quote_and_keep_columns(const MatrixRow& row, const MatrixColumns& columns, std::string& kept) {
  kept.clear();
  append_csv_field(kept, std::string_view(row.text).substr(0, row.name_length));
  if (columns.all_kept()) {
    kept.append(row.text, row.name_length);
    return;
  }
  for (std::uint32_t column : columns.kept) {
    kept.push_back(',');
    kept.push_back(row.mark(column));
  }
}

// Names the first column whose member name is missing from the heading line,
// and the one cut short before it, if any.
std::string heading_cut_note(const HeadingCut& cut, std::uint32_t column_count) {
  std::string line =
      "the heading line is cut at " + std::to_string(kHeadingWidth) + " characters: ";
  std::size_t first_missing = cut.column;
  if (cut.kept > 0) {
    line += "column " + std::to_string(cut.column) + " keeps " + std::to_string(cut.kept) +
            " characters of its member name";
    if (cut.column == column_count) return line;
    line += ", and ";
    ++first_missing;
  }
  line += "from column " + std::to_string(first_missing) + " on the member names are missing";
  return line;
}

}  // namespace

std::string write_matrix(const Answer& answer, std::string_view title_name,
                         std::string_view run_date, const CsvLayout& layout, OutputWriter& out,
                         Diagnostics& diagnostics, unsigned jobs) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  const auto kept_count = static_cast<std::uint32_t>(columns.kept.size());
  out.add_record(title_line(tables, kept_count, title_name, run_date, layout));
  // The guard lines are shown whether or not the file could be created.
  HeadingCut cut;
  out.add_record(heading_line(tables, columns, layout, diagnostics, cut));
  write_row_lines(
      answer, jobs,
      [&](RowWorker& worker, std::size_t file_index, std::string& lines) {
        // No column kept: the row is the name alone, and no mark is worked out.
        if (columns.kept.empty()) {
          worker.scratch.clear();
          append_csv_field(worker.scratch, tables.files.at(file_index).base_name);
          OutputWriter::append_record(lines, worker.scratch);
          return;
        }
        worker.builder.build(file_index, worker.row);
        if (columns.all_kept() && !name_needs_quotes(worker.row)) {
          OutputWriter::append_record(lines, worker.row.view());
        } else {
          quote_and_keep_columns(worker.row, columns, worker.scratch);
          OutputWriter::append_record(lines, worker.scratch);
        }
      },
      out);
  return cut.column != 0 ? heading_cut_note(cut, kept_count) : std::string();
}

}  // namespace mbrgrid
