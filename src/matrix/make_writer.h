// The make answer: rules that make each program's object file depend on the
// program file and on the files of the copy members it uses.
#ifndef MBRGRID_MATRIX_MAKE_WRITER_H_
#define MBRGRID_MATRIX_MAKE_WRITER_H_

#include <string_view>

#include "matrix/answer.h"
#include "matrix/make_target.h"
#include "matrix/output_writer.h"

namespace mbrgrid {

// Writes into `out`, open: for each program row, in row order, "TARGET:
// PROGRAM_FILE MEMBER_FILE..." (TARGET from the template `target`, as
// append_make_target writes it), the member files being those of the kept
// columns the row marks, in column order (members without a file left out);
// then "MEMBER_FILE:" for each member file named, in order of first
// appearance, so that make goes on when the file is deleted. Paths as
// append_make_path writes them, LF line ends.
void write_make_rules(const Answer& answer, OutputWriter& out,
                      std::string_view target = kDefaultMakeTarget);

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_MAKE_WRITER_H_
