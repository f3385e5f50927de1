// The html answer: the matrix as one self-contained page for people to read,
// with the totals of each row and column, a filter and sorting by the
// totals, and what the run said that the matrix cannot show.
#ifndef MBRGRID_WRITERS_HTML_WRITER_H_
#define MBRGRID_WRITERS_HTML_WRITER_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answer/answer.h"
#include "writers/output_writer.h"

namespace mbrgrid {

// Up to this many cells (program rows times kept columns) the page holds the
// table itself; above, it holds the marked cells as data and its script
// draws only the part of the table in view.
inline constexpr std::size_t kPlainTableCells = 100'000;

// A pattern searched after the two words: --programs or --copy.
struct HtmlPass {
  std::string option;  // "--programs", "--copy" or "--library NAME"
  std::string_view pattern;
};

// A note, and when its text names only some of a list (the first ten
// members, the first place of a statement), the whole list, which the page
// folds open on a click.
struct HtmlNote {
  std::string text;
  std::vector<std::string> items;
};

// The page's facts beside the matrix (html_facts derives them from the
// run's report).
struct HtmlPage {
  std::string_view title_name;  // the output, as the title line of the matrix names it
  std::string_view run_date;    // yymmdd
  std::string_view program_pattern;
  std::string_view copy_pattern;
  std::vector<HtmlPass> more_passes;  // in the order searched
  // The options in effect as a command line gives them; empty: none.
  std::string options;
  // What the run said that the matrix cannot show, one line each.
  std::vector<HtmlNote> notes;
  std::size_t plain_table_cells = kPlainTableCells;
};

// Writes into `out`, open, a UTF-8 HTML page that loads nothing from
// elsewhere: the title line's facts, every pass and the options, the legend,
// the rows in row order and the kept columns in column order, each cell's
// mark as text with, for I and B, a title naming the member it comes through
// (as the via of the pairs answer), the totals, then the notes. The nesting
// of every member and what each program copies directly go with it as data:
// a click on a member's heading shows its tree beside the programs that use
// it, a click on a program's name the tree of what it copies. Every name is
// escaped.
void write_html(const Answer& answer, const HtmlPage& page, OutputWriter& out);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_HTML_WRITER_H_
