// The list answer: the program files of the rows, one path a line, as they
// were opened, in row order, each line ended as the platform's text files
// are (LF on POSIX systems); no heading. With changes asked about, the rows
// are the programs to rebuild.
#ifndef MBRGRID_WRITERS_LIST_WRITER_H_
#define MBRGRID_WRITERS_LIST_WRITER_H_

#include "answer/answer.h"
#include "writers/output_writer.h"

namespace mbrgrid {

// Writes into `out`, open.
void write_program_list(const Answer& answer, OutputWriter& out);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_LIST_WRITER_H_
