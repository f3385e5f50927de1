// The matrix file: a title line, a heading line naming the member columns,
// and one line per program file, each field separated by ",". A field that
// holds a comma, a quotation mark, CR or LF (a name can) is quoted as
// append_csv_field writes it, padding included; every other field is
// written as it is.
#ifndef MBRGRID_WRITERS_CSV_WRITER_H_
#define MBRGRID_WRITERS_CSV_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "answer/answer.h"
#include "scan/diagnostics.h"
#include "writers/output_writer.h"

namespace mbrgrid {

// The heading line holds at most this many characters; a column takes 9, so
// the names of columns 1 to 255 fit whole. Program lines are never cut.
inline constexpr std::size_t kHeadingWidth = 2300;

// Shown when no member entry carries a column number below column_count.
inline constexpr std::string_view kHeadingGuardLine = "Internal Error Occure at Search";

struct CsvLayout {
  // The counts of the title line in full (at least 3 digits) instead of
  // modulo 1000, and the heading line never cut.
  bool without_limits = false;
};

// Writes the matrix into `out`, open: the title line begins with
// `title_name` and carries today's date `run_date`; lines end in CR LF and
// lose their trailing spaces. The kept columns only, in their order: the
// title line counts them, and the heading names them. The rows are built
// with `jobs` threads; the file is the same for any number. Returns the note
// to say once the matrix is in place, if any (a heading line cut short).
std::string write_matrix(const Answer& answer, std::string_view title_name,
                         std::string_view run_date, const CsvLayout& layout, OutputWriter& out,
                         Diagnostics& diagnostics, unsigned jobs = 1);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_CSV_WRITER_H_
