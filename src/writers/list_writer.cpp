/*
 * Adds each row's path and a line end to the output; no rows give no text.
 */
#include "writers/list_writer.h"

#include "platform/text_line_end.h"

namespace mbrgrid {

void write_program_list(const Answer& answer, OutputWriter& out) {
  for (const std::uint32_t file_index : answer.rows) {
    out.add(answer.tables->files.at(file_index).path);
    out.add(kTextLineEnd);
  }
}

}  // namespace mbrgrid
