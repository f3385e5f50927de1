/*
 * Finds files that share a name and words the console notes about them. find_name_clashes gathers
 * both lists from the tables and the resolved member files; the item functions turn each list into
 * text, and name_clash_notes wraps that text in at most two notes. The clashes hold their own
 * copies of names and paths.
 */
#include "answer/name_clashes.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "answer/shown_list.h"

namespace mbrgrid {

namespace {

// The program files by name, in scan order among equal names.
std::vector<std::uint32_t> programs_by_name(const Tables& tables) {
  std::vector<std::uint32_t> files;
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    if (tables.files.at(i).kind == FileKind::kProgram)
      files.push_back(static_cast<std::uint32_t>(i));
  }
  // The indexes were pushed in ascending order, so a stable sort leaves equal names in scan order;
  // a plain sort could shuffle the paths of a shared name.
  std::stable_sort(files.begin(), files.end(), [&](std::uint32_t a, std::uint32_t b) {
    return name_less(tables.files.at(a).base_name, tables.files.at(b).base_name);
  });
  return files;
}

// Calls `group(begin, end)` for each run of two or more files of one name.
template <typename Group>
void for_each_clash(const Tables& tables, const std::vector<std::uint32_t>& files, Group group) {
  // Relies on `files` being sorted by name, since only neighbours are compared. `end` is one past
  // the run: SAM1, SAM1, SAM2, SAM2, SAM2 gives (0, 2) and (2, 5), and a name that stands alone
  // gives no call.
  std::size_t begin = 0;
  while (begin < files.size()) {
    std::size_t end = begin + 1;
    while (end < files.size() && same_name(tables.files.at(files[end]).base_name,
                                           tables.files.at(files[begin]).base_name)) {
      ++end;
    }
    if (end - begin > 1) group(begin, end);
    begin = end;
  }
}

}  // namespace

NameClashes find_name_clashes(const Tables& tables, const MemberFiles& member_files) {
  NameClashes clashes;
  // A copy-member file whose name brings in another is hidden by it, unless
  // a COPY of its path brings it in all the same.
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    const std::uint32_t winner = member_files.file_of_name[i];
    // A winner of 0 means there is no file to compare with, and a file that is its own winner is
    // not hidden. With ALTLB in lib1, lib2 and lib3, the last two both name lib1 as winner.
    if (winner == 0 || winner == i || member_files.is_brought_in_by_path(i)) continue;
    clashes.hidden_files.push_back(
        HiddenFile{tables.files.at(i).path, tables.files.at(winner).path});
  }

  const std::vector<std::uint32_t> programs = programs_by_name(tables);
  for_each_clash(tables, programs, [&](std::size_t begin, std::size_t end) {
    SharedProgramName& shared = clashes.shared_names.emplace_back();
    shared.name = tables.files.at(programs[begin]).base_name;
    for (std::size_t k = begin; k < end; ++k) {
      shared.paths.push_back(tables.files.at(programs[k]).path);
    }
  });
  return clashes;
}

std::vector<std::string> hidden_file_items(const NameClashes& clashes) {
  std::vector<std::string> items;
  for (const HiddenFile& file : clashes.hidden_files) {
    items.push_back(file.path + " (by " + file.winner + ")");
  }
  return items;
}

std::vector<std::string> shared_name_items(const NameClashes& clashes) {
  std::vector<std::string> items;
  for (const SharedProgramName& shared : clashes.shared_names) {
    std::string item = shared.name + " (";
    for (std::size_t i = 0; i < shared.paths.size(); ++i) {
      if (i > 0) item += ", ";
      item += shared.paths[i];
    }
    items.push_back(item + ")");
  }
  return items;
}

namespace {

// A note of `items`, its line "N ONE|MANY: the first items and N more".
Diagnostic listed_note(NoteKind kind, std::vector<std::string> items, std::string_view one,
                       std::string_view many) {
  // Both kinds of note use this one limit. The list counts items beyond it too, so the number at
  // the start of the line is the full total.
  ShownList list(kClashItemsShown);
  for (const std::string& item : items) list.add(item);
  // The list has its own copy of the text it shows, so `items` can be moved into the note, which
  // then carries all of them.
  return Diagnostic(
      kind,
      std::to_string(list.count()) + std::string(list.count() == 1 ? one : many) + list.text(),
      std::string(), 0, std::move(items));
}

}  // namespace

// Hidden files come before shared names, but an empty list adds no note, so a caller must go by
// the kind of a note and not by its position.
std::vector<Diagnostic> name_clash_notes(const NameClashes& clashes) {
  std::vector<Diagnostic> notes;
  if (!clashes.hidden_files.empty()) {
    notes.push_back(listed_note(NoteKind::kHiddenCopyFiles, hidden_file_items(clashes),
                                " copy-member file is hidden by an earlier file of the same name: ",
                                " copy-member files are hidden by an earlier file of the same "
                                "name: "));
  }
  if (!clashes.shared_names.empty()) {
    notes.push_back(listed_note(NoteKind::kSharedProgramNames, shared_name_items(clashes),
                                " program name is shared by several files: ",
                                " program names are shared by several files: "));
  }
  return notes;
}

}  // namespace mbrgrid
