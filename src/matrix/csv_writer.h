// The matrix file: a title line, a heading line naming the member columns,
// and one line per program file, each field separated by ",".
#ifndef MBRGRID_MATRIX_CSV_WRITER_H_
#define MBRGRID_MATRIX_CSV_WRITER_H_

#include <cstddef>
#include <string_view>

#include "platform/platform.h"
#include "run/run_state.h"

namespace mbrgrid {

// The heading line holds at most this many characters; a column takes 9, so
// the names of columns 1 to 255 fit whole. Program lines are never cut.
inline constexpr std::size_t kHeadingWidth = 2300;

// Shown when no member entry carries a column number below column_count.
inline constexpr std::string_view kHeadingGuardLine = "Internal Error Occure at Search";

// Writes the matrix to output_file_name (every "\" read as "/"): lines end in
// CR LF and lose their trailing spaces. The file is put in place only when
// complete, replacing any file of that name. On failure the previous file is
// left as it was, one line on stderr names the file and the reason, and the
// result is false.
bool write_matrix(RunState& state, Platform& platform);

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_CSV_WRITER_H_
