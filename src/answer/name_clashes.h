// Files that one name stands for more than once: the copy-member files that
// no unqualified COPY finds, because an earlier file of their name wins, and
// that no COPY of their path brings in either, and
// the program files that share a name, whose rows look alike. The answer is
// not changed; the lists are told on standard error, whole in the answers
// that show notes as data.
#ifndef MBRGRID_ANSWER_NAME_CLASHES_H_
#define MBRGRID_ANSWER_NAME_CLASHES_H_

#include <cstddef>
#include <string>
#include <vector>

#include "scan/diagnostics.h"
#include "scan/member_files.h"
#include "scan/tables.h"

namespace mbrgrid {

struct HiddenFile {
  std::string path;    // the copy-member file an unqualified COPY never finds
  std::string winner;  // the path of the earlier file of its name, which it finds
};

struct SharedProgramName {
  std::string name;
  std::vector<std::string> paths;  // the program files of the name, in scan order
};

struct NameClashes {
  std::vector<HiddenFile> hidden_files;         // in scan order
  std::vector<SharedProgramName> shared_names;  // in ascending order of name
};

NameClashes find_name_clashes(const Tables& tables, const MemberFiles& member_files);

// Each item of the two lists as the notes show it: "PATH (by WINNER)" and
// "NAME (PATH, PATH)".
std::vector<std::string> hidden_file_items(const NameClashes& clashes);
std::vector<std::string> shared_name_items(const NameClashes& clashes);

// The items a console note shows before "and N more".
inline constexpr std::size_t kClashItemsShown = note_facts(NoteKind::kHiddenCopyFiles).list_limit;

// The notes: one for each list that is not empty, its line showing the
// first items and how many more, its names every item.
std::vector<Diagnostic> name_clash_notes(const NameClashes& clashes);

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_NAME_CLASHES_H_
