/*
 * Writes the matrix as a list, one CSV line for each kept column a program file is marked in. One
 * row builder serves all programs in turn, filling the marks and the columns they came through,
 * from which the lines are put together. A failed write ends the loop early and is reported once
 * at the end.
 */
#include "matrix/pairs_writer.h"

#include <string>
#include <vector>

#include "matrix/csv_field.h"
#include "matrix/matrix_row_builder.h"

namespace mbrgrid {

bool write_pairs(const Tables& tables, const MatrixColumns& columns, OutputWriter& out,
                 Console& console) {
  out.open();
  out.add(kPairsHeading);
  out.add("\r\n");
  MatrixRowBuilder builder(tables);
  MatrixRow row;
  std::vector<std::uint32_t> via;
  // Every name and path as its field, quoted once, not once a line.
  std::vector<std::string> name_field(columns.count + std::size_t{1});
  std::vector<std::string> member_file_field(columns.count + std::size_t{1});
  // Columns count from 1, so slot 0 of both vectors stays empty.
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    append_csv_field(name_field[column], columns.name(tables, column));
    append_csv_field(member_file_field[column], columns.member_file[column]);
  }
  std::string program_field;
  std::string program_file_field;
  std::string line;
  for (std::size_t i = 1; i <= tables.file_count() && out.ok(); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind == FileKind::kCopyMember) continue;
    // The row covers all columns, not just the kept ones: a kept member may be reached through one
    // that is not kept, and its name is still needed.
    builder.build(columns.count, i, row, &via);
    program_field.clear();
    append_csv_field(program_field, file.base_name);
    program_file_field.clear();
    append_csv_field(program_file_field, file.path);
    for (std::uint32_t column : columns.kept) {
      const char mark = row.mark(column);
      if (mark == ' ') continue;
      line.clear();
      line.append(program_field);
      line.push_back(',');
      line.append(name_field[column]);
      line.push_back(',');
      line.push_back(mark);
      line.push_back(',');
      const std::uint32_t through = via[column];
      if (mark != 'D' && through >= 1 && through <= columns.count) {
        line.append(name_field[through]);
      }
      line.push_back(',');
      line.append(program_file_field);
      line.push_back(',');
      line.append(member_file_field[column]);
      line.append("\r\n");
      out.add(line);
    }
  }
  if (out.finish()) return true;
  console.note("cannot write " + out.path() + ": " + out.error());
  return false;
}

}  // namespace mbrgrid
