// Notes for the user after the matrix is written, on standard error: the
// members that programs use but that no copy-member file provides (system
// members, or a pattern that misses a directory), and the copy-member files
// that no program reaches. The matrix itself is not changed.
#ifndef MBRGRID_ANSWER_USAGE_NOTES_H_
#define MBRGRID_ANSWER_USAGE_NOTES_H_

#include <string>
#include <vector>

#include "answer/answer.h"

namespace mbrgrid {

// What the notes tell, every name of it: the members that programs use
// (names of columns, in column order) that no copy-member file provides,
// and the copy-member files, in row order, that no program reaches. A
// copy-member file whose name one of `uncounted_names` gives (statements the
// run did not count, names in capitals) is not said to be used by no
// program: it may well be. A member among `system_names` (members the
// system provides, names as the table holds them) is not missing; its
// column stays.
// A member whose name holds small letters and that a copy-member file
// provides under its name in capitals (what --any-case would read) is
// neither missing nor leaves that file unused: it is told apart.
struct UsageFacts {
  std::vector<std::string> missing;
  std::vector<const FileEntry*> unused_files;
  std::vector<std::string> in_small_letters;
};
UsageFacts usage_facts(const Answer& answer, const std::vector<std::string>& uncounted_names = {},
                       const std::vector<std::string>& system_names = {});

// The notes of those facts, at most one line for each kind of note however
// long the lists, each with every name of its list.
std::vector<Diagnostic> usage_notes(const UsageFacts& facts);
std::vector<Diagnostic> usage_notes(const Answer& answer,
                                    const std::vector<std::string>& uncounted_names = {},
                                    const std::vector<std::string>& system_names = {});

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_USAGE_NOTES_H_
