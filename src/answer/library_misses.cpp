#include "answer/library_misses.h"

#include <algorithm>
#include <set>
#include <utility>

#include "answer/shown_list.h"

namespace mbrgrid {

std::vector<LibraryMiss> library_misses(const Tables& tables, const MemberFiles& member_files) {
  std::vector<LibraryMiss> misses;
  // The files by the first entry of their runs: an entry is the file's
  // with the greatest first entry not after it.
  std::vector<std::pair<std::uint32_t, std::size_t>> runs;
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    const std::uint32_t first = tables.files.at(i).first_member;
    if (first != 0) runs.emplace_back(first, i);
  }
  std::sort(runs.begin(), runs.end());
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    const MemberEntry& entry = tables.members.at(i);
    if (!member_files.missed_library(i) || !seen.emplace(entry.member_name, entry.library).second) {
      continue;
    }
    LibraryMiss& miss = misses.emplace_back();
    miss.name = entry.member_name;
    miss.library = entry.library;
    miss.declared = std::find(tables.rules.libraries.begin(), tables.rules.libraries.end(),
                              entry.library) != tables.rules.libraries.end();
    miss.first_line = entry.first_line;
    auto owner = std::upper_bound(runs.begin(), runs.end(),
                                  std::pair<std::uint32_t, std::size_t>(
                                      static_cast<std::uint32_t>(i), tables.file_count() + 1));
    if (owner != runs.begin()) miss.first_file = tables.files.at(std::prev(owner)->second).path;
  }
  return misses;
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
