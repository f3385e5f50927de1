/*
 * Builds an answer in steps that each need the one before: member names are resolved to files, the
 * marks follow those files, the column numbers come from the marks and the columns from the
 * numbers.
 */
#include "answer/answer.h"

#include "answer/file_order.h"
#include "scan/reach_marking.h"

namespace mbrgrid {

Answer build_answer(const Tables& tables, const AnswerRequest& request, Diagnostics& diagnostics) {
  Answer answer;
  // Only the address is kept, so the tables must outlive the answer.
  answer.tables = &tables;
  answer.folders = request.folders;
  answer.member_files = request.folders ? resolve_member_files(tables, *request.folders)
                                        : resolve_member_files(tables);
  const ReachMarks marks = mark_reached_members(tables, answer.member_files, diagnostics);
  answer.numbers = number_member_columns(tables, marks, answer.member_files);
  answer.columns = matrix_columns(tables, answer.numbers, answer.member_files);
  if (!request.members.empty()) {
    answer.unknown_members = keep_named_columns(tables, request.members, answer.columns);
  }
  answer.library_misses = library_misses(tables, answer.member_files);
  answer.path_misses = path_misses(tables, answer.member_files);
  answer.name_clashes = find_name_clashes(tables, answer.member_files);
  answer.files_in_order = file_order(tables, request.stable_rows);
  // Files of other kinds stay in files_in_order but get no row.
  for (std::uint32_t file : answer.files_in_order) {
    if (tables.files.at(file).kind == FileKind::kProgram) answer.rows.push_back(file);
  }
  return answer;
}

}  // namespace mbrgrid
