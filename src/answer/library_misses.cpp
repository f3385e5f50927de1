/*
 * Gathers the entries whose library or path lookup missed, one record for each distinct miss in
 * table order, with the file and line where it first occurs. The records are then written out as
 * list items, and the items go into a single note for each kind of miss. With no misses there is
 * no note.
 */
#include "answer/library_misses.h"

#include <algorithm>
#include <set>
#include <utility>

#include "answer/shown_list.h"

namespace mbrgrid {

namespace {

// The files by the first entry of their runs: an entry is the file's with
// the greatest first entry not after it.
class EntryOwners {
 public:
  // Files whose first_member is 0 have no run and are left out, since entries are counted from 1.
  // The runs are sorted because path_of searches them by halves.
  explicit EntryOwners(const Tables& tables) : tables_(tables) {
    for (std::size_t i = 1; i <= tables.file_count(); ++i) {
      const std::uint32_t first = tables.files.at(i).first_member;
      if (first != 0) runs_.emplace_back(first, i);
    }
    std::sort(runs_.begin(), runs_.end());
  }
  // The path of the file whose run holds entry `index`.
  std::string path_of(std::size_t index) const {
    // The key pairs the entry with a file index above all real ones, so a run that starts exactly
    // at the entry counts as not after it. With runs at 1 (file 1) and 4 (file 2), entry 4 belongs
    // to file 2 and entry 3 to file 1.
    auto owner = std::upper_bound(runs_.begin(), runs_.end(),
                                  std::pair<std::uint32_t, std::size_t>(
                                      static_cast<std::uint32_t>(index), tables_.file_count() + 1));
    // An entry before the first run has no owner and gives an empty path.
    return owner == runs_.begin() ? std::string() : tables_.files.at(std::prev(owner)->second).path;
  }

 private:
  const Tables& tables_;
  std::vector<std::pair<std::uint32_t, std::size_t>> runs_;
};

// A note of `items`, its line "N ONE|MANY: the first items and N more".
Diagnostic listed_note(NoteKind kind, std::vector<std::string> items, std::string_view one,
                       std::string_view many) {
  // The line is built from the list under the limit of the note's kind, while the note itself also
  // carries all the items.
  ShownList list(note_facts(kind).list_limit);
  for (const std::string& item : items) list.add(item);
  return Diagnostic(
      kind,
      std::to_string(list.count()) + std::string(list.count() == 1 ? one : many) + list.text(),
      std::string(), 0, std::move(items));
}

}  // namespace

std::vector<LibraryMiss> library_misses(const Tables& tables, const MemberFiles& member_files) {
  std::vector<LibraryMiss> misses;
  const EntryOwners owners(tables);
  // Holds views into the text of the tables, which must not change while the loop runs.
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    const MemberEntry& entry = tables.members.at(i);
    // The test for a miss comes first, so that only missed entries enter the set. If entries 3 and
    // 7 both miss A OF L, one record results, with the line and file of entry 3.
    if (!member_files.missed_library(i) || !seen.emplace(entry.member_name, entry.library).second) {
      continue;
    }
    LibraryMiss& miss = misses.emplace_back();
    miss.name = entry.member_name;
    miss.library = entry.library;
    miss.declared = std::find(tables.rules.libraries.begin(), tables.rules.libraries.end(),
                              entry.library) != tables.rules.libraries.end();
    miss.first_line = entry.first_line;
    miss.first_file = owners.path_of(i);
  }
  return misses;
}

std::vector<PathMiss> path_misses(const Tables& tables, const MemberFiles& member_files) {
  std::vector<PathMiss> misses;
  const EntryOwners owners(tables);
  std::set<std::pair<std::string, std::uint32_t>> seen;
  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    if (!member_files.missed_path(i)) continue;
    const MemberEntry& entry = tables.members.at(i);
    // The member as the source has it: the literal in quotes when there is one, else the plain
    // name. A literal sub/a.cpy with the library literal lib gives "sub/a.cpy" IN "lib".
    std::string written = entry.literal.empty() ? entry.member_name : "\"" + entry.literal + "\"";
    if (!entry.library_literal.empty()) written += " IN \"" + entry.library_literal + "\"";
    // The file taken is part of the key, so the same text that led to two different files gives
    // two records.
    if (!seen.emplace(written, member_files.file[i]).second) continue;
    PathMiss& miss = misses.emplace_back();
    miss.written = std::move(written);
    miss.taken = tables.files.at(member_files.file[i]).path;
    miss.first_file = owners.path_of(i);
    miss.first_line = entry.first_line;
  }
  return misses;
}

std::vector<std::string> path_miss_items(const std::vector<PathMiss>& misses) {
  std::vector<std::string> items;
  for (const PathMiss& miss : misses) {
    items.push_back(miss.written + " (" + miss.taken + "; first in " + miss.first_file + ", line " +
                    std::to_string(miss.first_line) + ")");
  }
  return items;
}

std::vector<Diagnostic> path_miss_notes(const std::vector<PathMiss>& misses) {
  // Without this, an empty list would give a note that counts 0 members.
  if (misses.empty()) return {};
  std::vector<Diagnostic> notes;
  notes.push_back(listed_note(NoteKind::kPathMisses, path_miss_items(misses),
                              " member written as a path is not where a compiler looks for it "
                              "and was taken from another file: ",
                              " members written as paths are not where a compiler looks for "
                              "them and were taken from other files: "));
  return notes;
}

std::vector<std::string> library_miss_items(const std::vector<LibraryMiss>& misses) {
  std::vector<std::string> items;
  for (const LibraryMiss& miss : misses) {
    std::string item = miss.name + " OF " + miss.library + " (";
    if (!miss.declared) item += "no --library " + miss.library + "; ";
    item += "first in " + miss.first_file + ", line " + std::to_string(miss.first_line) + ")";
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<Diagnostic> library_miss_notes(const std::vector<LibraryMiss>& misses) {
  if (misses.empty()) return {};
  std::vector<std::string> items = library_miss_items(misses);
  // Takes its limit from kLibraryMissesShown and not from note_facts, and builds its line here
  // because the words after the count's singular or plural part are shared by both.
  ShownList list(kLibraryMissesShown);
  for (const std::string& item : items) list.add(item);
  std::vector<Diagnostic> notes;
  notes.emplace_back(NoteKind::kLibraryMisses,
                     std::to_string(list.count()) +
                         (list.count() == 1 ? " member was not in the library named and was"
                                            : " members were not in the library named and were") +
                         " looked for as an unqualified COPY looks: " + list.text(),
                     std::string(), 0, std::move(items));
  return notes;
}

}  // namespace mbrgrid
