// The programs to rebuild for a set of changed files, worked out from the
// matches of the changed paths (see match_changes) and the marks of the
// matrix:
//   - a program file: that program;
//   - the file a member name resolves to, or a member name a gone or added
//     path stands for (compared in capitals): every program whose row marks
//     that member, directly or through other members;
//   - a file hidden by an earlier one of its name: none, and a note naming
//     the file that wins (several: one note counting them, naming the
//     first few);
//   - a deleted program: a note, nothing to rebuild (several: one note);
//   - every path that leads to no program and has no note of its own: one
//     note counting them, naming the first few.
#ifndef MBRGRID_ANSWER_AFFECTED_PROGRAMS_H_
#define MBRGRID_ANSWER_AFFECTED_PROGRAMS_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "answer/answer.h"
#include "answer/change_match.h"
#include "scan/diagnostics.h"

namespace mbrgrid {

// Why a program is to be rebuilt: one changed path.
struct ChangeCause {
  std::string changed_path;  // as given
  std::string member;        // empty: the program file itself changed
  char mark = ' ';           // the program's mark of the member: D, I or B
  std::string via;           // for I and B, the member it comes through
};

struct AffectedProgram {
  std::size_t file_index = 0;       // in the file table
  std::string path;                 // as opened
  std::vector<ChangeCause> causes;  // in the order the changes were given
};

struct AffectedPrograms {
  std::vector<AffectedProgram> programs;  // in row order, each once
  // The columns of the members the changes name, ascending: those an answer
  // restricted to the changes keeps.
  std::vector<std::uint32_t> columns;
  // Of the hidden files, the deleted programs and the paths that lead to
  // no program, in the order of the changes, the last at the end.
  std::vector<Diagnostic> notes;
};

// How many paths the note of the paths that lead to no program names (and
// the notes of the hidden files and deleted programs); each note's names
// are those it shows.
inline constexpr std::size_t kNamedUnaffected = 3;

// Reads the marks of the answer's rows; `changes` matched against its
// tables, each change once, in order. Of the changes it keeps those that
// name members or programs, the others cost a bit or two each.
AffectedPrograms affected_programs(const Answer& answer, const ChangeMatches& changes);

// The answer restricted to the changes: the rows of the affected programs,
// and of the columns it keeps those of the changed members.
Answer answer_for_changes(const Answer& answer, const AffectedPrograms& affected);

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_AFFECTED_PROGRAMS_H_
