/*
 * Writes one path a line, from the affected programs as given or from the program entries of the
 * file table. Results of single writes are not looked at, since finish tells whether the whole
 * output succeeded.
 */
#include "matrix/list_writer.h"

#include "platform/text_line_end.h"

namespace mbrgrid {

bool write_program_list(const Tables& tables, const AffectedPrograms* affected, OutputWriter& out,
                        Console& console) {
  out.open();
  if (affected != nullptr) {
    for (const AffectedProgram& program : affected->programs) {
      out.add(program.path);
      out.add(kTextLineEnd);
    }
  } else {
    for (const FileEntry& file : tables.files.entries()) {
      if (file.kind != FileKind::kProgram) continue;
      out.add(file.path);
      out.add(kTextLineEnd);
    }
  }
  if (out.finish()) return true;
  console.note("cannot write " + out.path() + ": " + out.error());
  return false;
}

}  // namespace mbrgrid
