// The make answer: rules that make each program's object file depend on the
// program file and on the files of the copy members it uses.
#ifndef MBRGRID_MATRIX_MAKE_WRITER_H_
#define MBRGRID_MATRIX_MAKE_WRITER_H_

#include <string_view>

#include "matrix/make_target.h"
#include "matrix/matrix_columns.h"
#include "matrix/output_writer.h"
#include "platform/console.h"
#include "scan/tables.h"

namespace mbrgrid {

// Writes through `out`, opened here and finished here: for each program row,
// in table order, "TARGET: PROGRAM_FILE MEMBER_FILE..." (TARGET from the
// template `target`, as append_make_target writes it), the member files
// being those of the kept columns the row marks, in column order (members
// without a file left out); then "MEMBER_FILE:" for each member file named,
// in order of first appearance, so that make goes on when the file is
// deleted. Paths as append_make_path writes them, LF line ends. The tables
// must be numbered and sorted. On failure one note names the output and the
// reason, and the result is false.
bool write_make_rules(const Tables& tables, const MatrixColumns& columns, OutputWriter& out,
                      Console& console, std::string_view target = kDefaultMakeTarget);

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_MAKE_WRITER_H_
