#include "matrix/make_writer.h"

#include <string>
#include <vector>

#include "matrix/make_path.h"
#include "matrix/matrix_row_builder.h"

namespace mbrgrid {

bool write_make_rules(const Tables& tables, const MatrixColumns& columns, OutputWriter& out,
                      Console& console, std::string_view target) {
  out.open();
  MatrixRowBuilder builder(tables);
  MatrixRow row;
  // A copy-member file has one base name, so it is the file of one column
  // at most: a column stands for its file.
  std::vector<bool> named(columns.count + std::size_t{1}, false);
  std::vector<std::uint32_t> named_order;
  std::string line;
  for (std::size_t i = 1; i <= tables.file_count() && out.ok(); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind == FileKind::kCopyMember) continue;
    builder.build(columns.count, i, row);
    line.clear();
    append_make_target(line, target, file);
    line.append(": ");
    append_make_path(line, file.path);
    for (std::uint32_t column : columns.kept) {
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
  if (out.finish()) return true;
  console.note("cannot write " + out.path() + ": " + out.error());
  return false;
}

}  // namespace mbrgrid
