#include "writers/row_lines.h"

#include <memory>

#include "platform/ordered_work.h"

namespace mbrgrid {

namespace {

// Rows are handed out this many at a time: enough to make the handing out
// cheap, few enough to keep the work even and memory small. A row of the
// pairs of a shop is some 17 KB, and two pieces a worker wait at most.
constexpr std::size_t kRowsAPiece = 16;

}  // namespace

void write_row_lines(const Answer& answer, unsigned workers, const RowFormat& format,
                     OutputWriter& out) {
  const std::vector<std::uint32_t>& programs = answer.rows;
  const std::size_t pieces = (programs.size() + kRowsAPiece - 1) / kRowsAPiece;
  run_in_order<std::string>(
      pieces, workers, 2 * std::size_t{workers}, 1,
      [&] { return std::make_unique<RowWorker>(answer); },
      [&](std::size_t piece, RowWorker& worker, std::string& lines) {
        lines.clear();
        const std::size_t end = std::min(programs.size(), (piece + 1) * kRowsAPiece);
        for (std::size_t k = piece * kRowsAPiece; k < end; ++k) format(worker, programs[k], lines);
      },
      [&](std::size_t, const std::string& lines) {
        if (out.ok()) out.add(lines);
      });
}

}  // namespace mbrgrid
