// Names in Graphviz's DOT language: every ID and label a quoted string, so
// that any name stands for itself, whatever it holds.
#ifndef MBRGRID_WRITERS_DOT_TEXT_H_
#define MBRGRID_WRITERS_DOT_TEXT_H_

#include <string>
#include <string_view>

namespace mbrgrid {

// Appends `bytes` as a DOT quoted string, quotes included: '"' and '\' are
// escaped with a backslash, so that a name ending in '\' still ends the
// string and a label shows '\' as itself; '&' is written &amp; and any byte
// outside well-formed UTF-8 as &#N; of its value, because Graphviz reads
// entities in every string and takes its input as UTF-8. A control byte is
// written as the reference of its picture (NUL as &#9216;, U+2400), and the
// bytes of U+FFFE and U+FFFF each as &#N;, so that dot takes every name and
// the SVG it draws is well-formed XML. Two different names give two
// different strings.
void append_dot_string(std::string& out, std::string_view bytes);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_DOT_TEXT_H_
