// The forms a source line may take, the directives that switch between them
// and the choice of a form from the first lines of a file.
//
// fixed: the 80-column record (program text in columns 8 to 72).
// variable: the same indicator column, the program text from column 8 to
//   the end of the line, at most column 250.
// free: the program text from column 1 to the end of the line; *> outside a
//   literal begins a comment to the end of the line, and a line whose first
//   characters other than spaces are *> is a comment line.
// A line of variable or free form is read up to its 256th column; the rest
// of a longer line is not read.
#ifndef MBRGRID_SCAN_SOURCE_FORMAT_H_
#define MBRGRID_SCAN_SOURCE_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mbrgrid {

enum class SourceFormat : std::uint8_t { kFixed, kVariable, kFree, kAuto };

inline constexpr std::size_t kLongLineWidth = 256;
inline constexpr std::size_t kVariableLineWidth = 250;

// The format a directive line sets from the next line on, or none when the
// text is no format directive: >>SOURCE [FORMAT] [IS] FREE|FIXED|VARIABLE,
// or $SET with SOURCEFORMAT"FREE", SOURCEFORMAT(FREE), SOURCEFORMAT "FIXED"
// and the like among its words; any letter case. `text` starts at the >> or
// the $ and runs to the end of the line's program text.
std::optional<SourceFormat> format_directive(std::string_view text);

// The format of a file whose first bytes are `head` (all of them, or a few
// kilobytes): free when some line holds program text in column 7, where a
// fixed-form record holds its indicator (a space, *, /, -, D, $ or >), so
// that its code starts before column 8; fixed otherwise, whatever the
// sequence areas (columns 1 to 6) hold. Control bytes and bytes past ASCII
// tell nothing. The lines after a format directive are not looked at: the
// directive sets their form.
SourceFormat detect_format(std::string_view head);

// How many bytes of a file detect_format looks at, at most.
inline constexpr std::size_t kFormatHeadSize = 4096;

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_SOURCE_FORMAT_H_
