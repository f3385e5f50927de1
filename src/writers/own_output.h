// What this tool's answers begin with, so that a file it wrote can be told
// from a source before it is replaced.
#ifndef MBRGRID_WRITERS_OWN_OUTPUT_H_
#define MBRGRID_WRITERS_OWN_OUTPUT_H_

#include <cstddef>
#include <string_view>

namespace mbrgrid {

// The bytes of a file read to tell: its first line fits in them.
inline constexpr std::size_t kOwnOutputProbe = 8192;

// True when `start`, the beginning of a file, begins with a first line that
// one of this tool's answers writes: the matrix's title line (a name, the
// date of six digits and the two counts of at least three), the pairs
// heading, the first line of the page, of the json answer or of the graph,
// or a make rule of an object file.
bool starts_as_own_output(std::string_view start);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_OWN_OUTPUT_H_
