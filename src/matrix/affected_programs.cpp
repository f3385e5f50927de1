/*
 * Works out which programs of an answer a set of changed paths touches, and why. Each change is
 * first turned into targets, program paths and matrix columns; the rows of the answer are then
 * held against these targets, and a hit becomes a cause on that program. Changes that hit no row
 * and have no note yet are gathered into one closing note. The vectors targets, noted and
 * leads_somewhere share the index of the changes.
 */
#include "matrix/affected_programs.h"

#include <algorithm>

#include "matrix/matrix_row_builder.h"
#include "scan/name.h"

namespace mbrgrid {

namespace {

// The columns each changed path names, and the programs it names by path.
struct ChangeTargets {
  std::vector<std::uint32_t> columns;
  std::vector<std::string_view> programs;
};

// The columns whose names are `name`: exactly, for the file a name resolves
// to; in capitals, for a name taken from a path.
void add_columns(const Tables& tables, const MatrixColumns& columns, std::string_view name,
                 bool in_capitals, std::vector<std::uint32_t>& found) {
  const std::string wanted = in_capitals ? in_ascii_capitals(name) : std::string(name);
  // Columns are numbered from 1. The loop does not stop at the first hit: in capitals, "m1" finds
  // both a column M1 and a column m1.
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    const std::string_view column_name = columns.name(tables, column);
    if (columns.entry[column] == 0) continue;
    const bool same = in_capitals ? same_name(in_ascii_capitals(column_name), wanted)
                                  : same_name(column_name, wanted);
    if (same) found.push_back(column);
  }
}

// The count covers every path, the list only the first kNamedUnaffected of them.
std::string unaffected_note(const std::vector<std::string_view>& paths) {
  std::string note = std::to_string(paths.size());
  note += paths.size() == 1 ? " changed path leads to no program: "
                            : " changed paths lead to no program: ";
  for (std::size_t i = 0; i < paths.size() && i < kNamedUnaffected; ++i) {
    if (i > 0) note += ", ";
    note += paths[i];
  }
  if (paths.size() > kNamedUnaffected) note += ", ...";
  return note;
}

}  // namespace

AffectedPrograms affected_programs(const Answer& answer, std::span<const MatchedChange> changes) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  AffectedPrograms result;
  std::vector<ChangeTargets> targets(changes.size());
  std::vector<bool> noted(changes.size(), false);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    for (const ChangeMatch& match : changes[i].matches) {
      switch (match.kind) {
        case MatchKind::kProgram:
          targets[i].programs.push_back(match.path);
          break;
        case MatchKind::kMemberFile:
          add_columns(tables, columns, match.name, false, targets[i].columns);
          break;
        case MatchKind::kMemberName:
          add_columns(tables, columns, match.name, true, targets[i].columns);
          break;
        // This match gives no target, but other matches of the same change still can.
        case MatchKind::kHiddenFile:
          result.notes.push_back(changes[i].path + ": hidden by " + match.winner +
                                 ", the file of member " + match.name + "; nothing to rebuild");
          noted[i] = true;
          break;
        case MatchKind::kDeletedProgram:
          result.notes.push_back(changes[i].path + ": a deleted program; nothing to rebuild");
          noted[i] = true;
          break;
      }
    }
    result.columns.insert(result.columns.end(), targets[i].columns.begin(),
                          targets[i].columns.end());
  }
  // Two changes can name one column, and std::unique drops only neighbours, hence the sort.
  // targets keeps its own lists, so each change still gets its own cause.
  std::sort(result.columns.begin(), result.columns.end());
  result.columns.erase(std::unique(result.columns.begin(), result.columns.end()),
                       result.columns.end());

  std::vector<bool> leads_somewhere(changes.size(), false);
  MatrixRowBuilder builder(answer);
  MatrixRow row;
  std::vector<std::uint32_t> via;
  for (const std::uint32_t file_index : answer.rows) {
    const FileEntry& file = tables.files.at(file_index);
    // Rows are built only when a member changed: a run of changed programs
    // alone reads no marks.
    if (!result.columns.empty()) builder.build(file_index, row, &via);
    AffectedProgram program;
    for (std::size_t i = 0; i < changes.size(); ++i) {
      for (std::string_view path : targets[i].programs) {
        if (path != file.path) continue;
        // An empty heading with a blank mark tells that the program's own file changed; causes
        // from columns never have a blank mark.
        program.causes.push_back(ChangeCause{changes[i].path, std::string(), ' ', std::string()});
        leads_somewhere[i] = true;
      }
      // When no column is a target, row has not been built, but these lists are then all empty and
      // it is not read.
      for (std::uint32_t column : targets[i].columns) {
        const char mark = row.mark(column);
        if (mark == ' ') continue;
        ChangeCause cause{changes[i].path, columns.heading(tables, column), mark, std::string()};
        // Only a via from 1 to count names a column: with 5 columns, 3 gives the heading of column
        // 3, while 0 or 6 leaves the cause's via empty.
        if (mark != 'D' && via[column] >= 1 && via[column] <= columns.count) {
          cause.via = columns.heading(tables, via[column]);
        }
        program.causes.push_back(std::move(cause));
        leads_somewhere[i] = true;
      }
    }
    if (program.causes.empty()) continue;
    program.file_index = file_index;
    program.path = file.path;
    result.programs.push_back(std::move(program));
  }

  std::vector<std::string_view> unaffected;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // Judged by the rows of the answer alone: a changed program that is not among them lands here
    // too.
    if (!leads_somewhere[i] && !noted[i]) unaffected.push_back(changes[i].path);
  }
  if (!unaffected.empty()) result.notes.push_back(unaffected_note(unaffected));
  return result;
}

}  // namespace mbrgrid
