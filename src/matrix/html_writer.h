// The html answer: the matrix as one self-contained page for people to read,
// with the totals of each row and column, a filter and sorting by the
// totals, and what the run said that the matrix cannot show.
#ifndef MBRGRID_MATRIX_HTML_WRITER_H_
#define MBRGRID_MATRIX_HTML_WRITER_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "matrix/answer.h"
#include "matrix/output_writer.h"

namespace mbrgrid {

// Up to this many cells (program rows times kept columns) the page holds the
// table itself; above, it holds the marked cells as data and its script
// draws only the part of the table in view.
inline constexpr std::size_t kPlainTableCells = 100'000;

struct HtmlPage {
  std::string_view title_name;  // the output, as the title line of the matrix names it
  std::string_view run_date;    // yymmdd
  std::string_view program_pattern;
  std::string_view copy_pattern;
  // What the run said that the matrix cannot show, one line each.
  std::span<const std::string> notes;
  std::size_t plain_table_cells = kPlainTableCells;
};

// Writes into `out`, open, a UTF-8 HTML page that
// loads nothing from elsewhere: the title line's facts and the patterns, the
// legend, the rows in table order and the kept columns in column order,
// each cell's mark as text with, for I and B, a title naming the member it
// comes through (as the via of the pairs answer), the totals, then the
// notes. Every name is escaped.
void write_html(const Answer& answer, const HtmlPage& page, OutputWriter& out);

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_HTML_WRITER_H_
