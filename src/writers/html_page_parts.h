// The fixed parts of the html page: its head, its style sheet, the filter
// and legend above the table, the headings of the program columns and of the
// total rows, and the script that sorts, filters and, for a large matrix,
// draws the part of the table in view. No part loads anything from elsewhere.
#ifndef MBRGRID_WRITERS_HTML_PAGE_PARTS_H_
#define MBRGRID_WRITERS_HTML_PAGE_PARTS_H_

#include <string_view>

namespace mbrgrid {

// From the doctype to the open head, its security policy included: the page
// may use its own inline style and script and nothing else.
extern const std::string_view kPageStart;
// The filter box, the line that counts what is shown, and the legend.
extern const std::string_view kPageTools;
// The nesting view, hidden until a click on a member or a program.
extern const std::string_view kNestingView;
// The first two headings of the first row: the programs and their totals.
extern const std::string_view kProgramHeadings;
// The headings of the three rows of column totals.
extern const std::string_view kUsersHeading;
extern const std::string_view kDirectHeading;
extern const std::string_view kIndirectHeading;
// The style sheet and the script are the files html_page.css and
// html_page.js beside this header, embedded at build time.
extern const std::string_view kPageStyle;
// The script reads the table (or, for a large matrix, the data) once into
// rows and columns; sorting and filtering then choose which rows and columns
// are shown in which order. A plain table is reordered in place; a large one
// is drawn again, only the rows and columns in view. Names only ever become
// text nodes.
extern const std::string_view kPageScript;

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_HTML_PAGE_PARTS_H_
