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
  std::string line;
  for (std::size_t i = 1; i <= tables.file_count() && out.ok(); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind == FileKind::kCopyMember) continue;
    builder.build(columns.count, i, row, &via);
    for (std::uint32_t column : columns.kept) {
      const char mark = row.mark(column);
      if (mark == ' ') continue;
      line.clear();
      append_csv_field(line, file.base_name);
      line.push_back(',');
      append_csv_field(line, columns.name(tables, column));
      line.push_back(',');
      line.push_back(mark);
      line.push_back(',');
      const std::uint32_t through = via[column];
      if (mark != 'D' && through >= 1 && through <= columns.count) {
        append_csv_field(line, columns.name(tables, through));
      }
      line.push_back(',');
      append_csv_field(line, file.path);
      line.push_back(',');
      append_csv_field(line, columns.member_file[column]);
      line.append("\r\n");
      out.add(line);
    }
  }
  if (out.finish()) return true;
  console.note("cannot write " + out.path() + ": " + out.error());
  return false;
}

}  // namespace mbrgrid
