// The list answer: program files, one path a line, as they were opened, in
// the order of the rows, each line ended as the platform's text files are
// (LF on POSIX systems); no heading.
#ifndef MBRGRID_MATRIX_LIST_WRITER_H_
#define MBRGRID_MATRIX_LIST_WRITER_H_

#include "matrix/affected_programs.h"
#include "matrix/output_writer.h"
#include "platform/console.h"
#include "scan/tables.h"

namespace mbrgrid {

// Writes through `out`, opened here and finished here, the programs of
// `affected`, or every program file of the sorted tables when it is null.
// On failure one note names the output and the reason, and the result is
// false.
bool write_program_list(const Tables& tables, const AffectedPrograms* affected, OutputWriter& out,
                        Console& console);

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_LIST_WRITER_H_
