// The answer of a run as a value: the member files resolved once, the
// columns and those kept, the rows in their order. Each stage takes what the
// one before returns, so the order of the stages is that of their inputs:
//
//   tables -> member files -> reach marks -> column numbers -> columns
//   tables -> file order -> rows
//
// The marks of a row (D, I, B and the vias) are worked out from the answer
// one row at a time (MatrixRowBuilder), on the threads of the writer, so
// that a large matrix costs memory in proportion to a row. The tables are
// only read.
#ifndef MBRGRID_ANSWER_ANSWER_H_
#define MBRGRID_ANSWER_ANSWER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "answer/column_numbering.h"
#include "answer/library_misses.h"
#include "answer/matrix_columns.h"
#include "answer/name_clashes.h"
#include "scan/diagnostics.h"
#include "scan/member_files.h"
#include "scan/tables.h"

namespace mbrgrid {

struct AnswerRequest {
  // --member: the columns to keep, all when empty (see keep_named_columns).
  std::vector<std::string> members;
  // Files of equal base name keep their scan order among the rows.
  bool stable_rows = false;
  // The files each program's folder searches first; null: none.
  const FolderLibraries* folders = nullptr;
};

struct Answer {
  const Tables* tables = nullptr;
  // The files each program's folder searches first; null: none.
  const FolderLibraries* folders = nullptr;
  MemberFiles member_files;
  ColumnNumbers numbers;
  MatrixColumns columns;
  // Every file, in row order (programs and copy-member files).
  std::vector<std::uint32_t> files_in_order;
  // The program files, in row order: the rows.
  std::vector<std::uint32_t> rows;
  // The --member names that name no column, in the order given.
  std::vector<std::string> unknown_members;
  // The members a COPY ... OF looked for in vain in the library it names.
  std::vector<LibraryMiss> library_misses;
  // The members written as paths that were taken from another file.
  std::vector<PathMiss> path_misses;
  // The copy-member files that earlier files of their names hide, and the
  // program names several files share.
  NameClashes name_clashes;
};

// Builds the answer from the tables the passes filled. The cycles the reach
// marking cuts are reported to `diagnostics`.
Answer build_answer(const Tables& tables, const AnswerRequest& request, Diagnostics& diagnostics);

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_ANSWER_H_
