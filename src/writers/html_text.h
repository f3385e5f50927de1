// Text from the input made safe for a page: as HTML text or attribute value,
// and as a JSON string inside a script element. A name from the input may
// hold any byte; on the page it is only ever text.
#ifndef MBRGRID_WRITERS_HTML_TEXT_H_
#define MBRGRID_WRITERS_HTML_TEXT_H_

#include <string>
#include <string_view>

namespace mbrgrid {

// Appends `text` with &, <, >, " and ' written as character references, so
// that it stands as text in an element or in a quoted attribute. Control
// bytes (below 0x20, and 0x7F) are shown as "?", as on a terminal.
void append_html_text(std::string& page, std::string_view text);

// Appends `text` as a JSON string, quotes included, the same control bytes
// shown as "?". Besides what JSON escapes, <, > and & are written as \u003c,
// \u003e and \u0026, so that no "</script" or "<!--" can end or change the
// script element that holds the data.
void append_json_string(std::string& page, std::string_view text);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_HTML_TEXT_H_
