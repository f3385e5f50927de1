// The lines of the program rows, made on worker threads a few rows at a time
// and written in row order: building a row and formatting its lines is the
// costly part of writing a large answer.
#ifndef MBRGRID_WRITERS_ROW_LINES_H_
#define MBRGRID_WRITERS_ROW_LINES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "answer/answer.h"
#include "answer/matrix_row.h"
#include "answer/matrix_row_builder.h"
#include "writers/output_writer.h"

namespace mbrgrid {

// What one worker builds rows with.
struct RowWorker {
  explicit RowWorker(const Answer& answer) : builder(answer) {}
  MatrixRowBuilder builder;
  MatrixRow row;
  std::vector<std::uint32_t> via;
  std::string scratch;                 // a line or field in the making
  std::vector<std::uint32_t> columns;  // the columns of a row's lines
};

// Appends the lines of the program row of the file at `file_index` to
// `lines`. It runs on the workers: it may read what all share, not change it.
using RowFormat =
    std::function<void(RowWorker& worker, std::size_t file_index, std::string& lines)>;

// Writes the lines of every row of the answer, in row order, through `out`,
// with `workers` threads (1: on the calling thread).
void write_row_lines(const Answer& answer, unsigned workers, const RowFormat& format,
                     OutputWriter& out);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_ROW_LINES_H_
