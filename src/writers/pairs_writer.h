// The pairs answer: the marked cells of the matrix as a CSV file for tools,
// one line a cell, with the files behind the names.
#ifndef MBRGRID_WRITERS_PAIRS_WRITER_H_
#define MBRGRID_WRITERS_PAIRS_WRITER_H_

#include <string_view>

#include "answer/answer.h"
#include "writers/output_writer.h"

namespace mbrgrid {

inline constexpr std::string_view kPairsHeading =
    "program,member,mark,via,program_file,member_file";

// Writes into `out`, open: the heading, then one
// line for each cell of a kept column marked D, I or B, rows in table order
// and columns in column order. The fields: the program's and the member's
// names without padding; the mark; for I and B the member through whose
// column the cell came (the first member in column order that the program
// copies directly and from whose file it is reached, kept or not), empty for
// D; the path the program was opened under; the member's file, empty when
// none. CSV fields as RFC 4180 quotes them, CR LF line ends. The rows are
// built with `jobs` threads.
void write_pairs(const Answer& answer, OutputWriter& out, unsigned jobs = 1);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_PAIRS_WRITER_H_
