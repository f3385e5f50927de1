// The make answer: rules that make each program's object file depend on the
// program file and on the files of the copy members it uses.
#ifndef MBRGRID_WRITERS_MAKE_WRITER_H_
#define MBRGRID_WRITERS_MAKE_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

#include "answer/answer.h"
#include "scan/diagnostics.h"
#include "writers/make_target.h"
#include "writers/output_writer.h"

namespace mbrgrid {

// Writes into `out`, open: for each program row, in row order, "TARGET:
// PROGRAM_FILE MEMBER_FILE..." (TARGET from the template `target`, as
// append_make_target writes it), the member files being those of the kept
// columns the row marks, in column order (members without a file left out);
// then "MEMBER_FILE:" for each member file named, in order of first
// appearance, so that make goes on when the file is deleted. Paths as
// append_make_path writes them, LF line ends.
//
// A program whose rule make could not read back (a path it cannot express,
// a target that is the program or one of its members) gets no rule, and a
// note in *notes names it. Two programs with one target are named in a note.
void write_make_rules(const Answer& answer, OutputWriter& out,
                      std::string_view target = kDefaultMakeTarget,
                      std::vector<Diagnostic>* notes = nullptr);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_MAKE_WRITER_H_
