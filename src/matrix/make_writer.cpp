/*
 * Writes the rules in two passes. The first goes through the rows, writes a line for each program
 * and records every column whose file it names; the second gives each recorded file a rule of its
 * own without prerequisites.
 */
#include "matrix/make_writer.h"

#include <string>
#include <vector>

#include "matrix/make_path.h"
#include "matrix/matrix_row_builder.h"

namespace mbrgrid {

void write_make_rules(const Answer& answer, OutputWriter& out, std::string_view target) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  MatrixRowBuilder builder(answer);
  MatrixRow row;
  // A copy-member file has one base name, so it is the file of one column
  // at most: a column stands for its file.
  std::vector<bool> named(columns.count + std::size_t{1}, false);
  // Kept beside the flags because the files are listed by first use: if the first row names column
  // 2 and the next columns 1 and 2, this holds 2, 1.
  std::vector<std::uint32_t> named_order;
  std::string line;
  for (std::size_t k = 0; k < answer.rows.size() && out.ok(); ++k) {
    const FileEntry& file = tables.files.at(answer.rows[k]);
    builder.build(answer.rows[k], row);
    line.clear();
    append_make_target(line, target, file);
    line.append(": ");
    append_make_path(line, file.path);
    for (std::uint32_t column : columns.kept) {
      // A blank mark means that the program does not use the member; a marked member without a
      // file has no path to depend on.
      if (row.mark(column) == ' ' || columns.member_file[column].empty()) continue;
      line.push_back(' ');
      append_make_path(line, columns.member_file[column]);
      if (!named[column]) {
        named[column] = true;
        named_order.push_back(column);
      }
    }
    line.push_back('\n');
    out.add(line);
  }
  for (std::uint32_t column : named_order) {
    line.clear();
    append_make_path(line, columns.member_file[column]);
    line.append(":\n");
    out.add(line);
  }
}

}  // namespace mbrgrid
