// The tables as a run leaves them for the answer writers, from the compact
// description of tables_for_test.h: scanned, marked, numbered, the member
// files found and the rows sorted. Each file's path is its name after the
// directory of its pass.
#ifndef MBRGRID_TESTS_SUPPORT_ANSWER_FOR_TEST_H_
#define MBRGRID_TESTS_SUPPORT_ANSWER_FOR_TEST_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "matrix/column_numbering.h"
#include "matrix/file_order.h"
#include "matrix/matrix_columns.h"
#include "platform/console.h"
#include "scan/reach_marking.h"
#include "support/tables_for_test.h"

namespace mbrgrid {

inline MatrixColumns prepare_answer_for_test(Tables& tables, Console& console,
                                             std::string_view programs, std::string_view copies,
                                             std::string_view program_directory = "",
                                             std::string_view copy_directory = "") {
  scan_for_test(tables, console, programs, copies);
  for (FileEntry& file : tables.files.entries()) {
    file.path.insert(0, file.kind == FileKind::kProgram ? program_directory : copy_directory);
  }
  mark_reached_members(tables, console);
  std::uint32_t column_count = 0;
  number_member_columns(tables, column_count, console);
  MatrixColumns columns = matrix_columns(tables, column_count);
  find_member_files(tables, columns);
  sort_file_table(tables);
  return columns;
}

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_ANSWER_FOR_TEST_H_
