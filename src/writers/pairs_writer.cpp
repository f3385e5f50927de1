#include "writers/pairs_writer.h"

#include <string>
#include <vector>

#include "answer/matrix_row_builder.h"
#include "writers/csv_field.h"
#include "writers/row_lines.h"

namespace mbrgrid {

void write_pairs(const Answer& answer, OutputWriter& out, unsigned jobs) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  out.add(kPairsHeading);
  out.add("\r\n");
  // Every name and path as its field, quoted once, not once a line.
  std::vector<std::string> name_field(columns.count + std::size_t{1});
  std::vector<std::string> member_file_field(columns.count + std::size_t{1});
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    append_csv_field(name_field[column], columns.heading(tables, column));
    append_csv_field(member_file_field[column], columns.member_file[column]);
  }
  write_row_lines(
      answer, jobs,
      [&](RowWorker& worker, std::size_t file_index, std::string& lines) {
        // No column kept: no line, and no mark is worked out.
        if (columns.kept.empty()) return;
        const FileEntry& file = tables.files.at(file_index);
        worker.builder.build(file_index, worker.row, &worker.via);
        // The program's fields, the first and the fifth of each line.
        std::string& program_field = worker.scratch;
        program_field.clear();
        append_csv_field(program_field, file.base_name);
        const std::size_t program_length = program_field.size();
        program_field.push_back(',');
        append_csv_field(program_field, file.path);
        const std::string_view program = std::string_view(program_field).substr(0, program_length);
        const std::string_view program_file =
            std::string_view(program_field).substr(program_length + 1);
        for (std::uint32_t column : columns.kept) {
          const char mark = worker.row.mark(column);
          if (mark == ' ') continue;
          lines.append(program);
          lines.push_back(',');
          lines.append(name_field[column]);
          lines.push_back(',');
          lines.push_back(mark);
          lines.push_back(',');
          const std::uint32_t through = worker.via[column];
          if (mark != 'D' && through >= 1 && through <= columns.count) {
            lines.append(name_field[through]);
          }
          lines.push_back(',');
          lines.append(program_file);
          lines.push_back(',');
          lines.append(member_file_field[column]);
          lines.append("\r\n");
        }
      },
      out);
}

}  // namespace mbrgrid
