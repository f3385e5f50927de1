#include "answer/usage_notes.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "answer/shown_list.h"

namespace mbrgrid {

namespace {

// A line stays readable: the first names, then how many more.
constexpr std::size_t kNamesShown = note_facts(NoteKind::kMissingMembers).list_limit;

// Names sorted once, looked up by binary search.
class NameSet {
 public:
  void add(std::string_view name) { names_.emplace_back(name); }
  void seal() { std::sort(names_.begin(), names_.end(), name_less); }
  bool holds(std::string_view name) const {
    auto found = std::lower_bound(names_.begin(), names_.end(), name, name_less);
    return found != names_.end() && same_name(*found, name);
  }

 private:
  std::vector<std::string_view> names_;
};

}  // namespace

UsageFacts usage_facts(const Answer& answer, const std::vector<std::string>& uncounted_names,
                       const std::vector<std::string>& system_names) {
  const Tables& tables = *answer.tables;
  const MatrixColumns& columns = answer.columns;
  UsageFacts facts;
  // The columns in column order whose member no copy-member file provides;
  // the copy-member files a column's member brings in.
  std::vector<bool> used(tables.file_count() + std::size_t{1}, false);
  NameSet system;
  for (const std::string& name : system_names) system.add(name);
  system.seal();
  // The copy-member files by name: a name in small letters that finds none
  // may find one in capitals.
  std::unordered_map<std::string_view, std::uint32_t> copy_file_of;
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind == FileKind::kCopyMember) {
      copy_file_of.try_emplace(file.base_name, static_cast<std::uint32_t>(i));
    }
  }
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    const std::string_view name = columns.name(tables, column);
    const std::uint32_t file = columns.member_file_index[column];
    if (file != 0) used[file] = true;
    if (name.empty() || file != 0 || system.holds(name)) continue;
    const std::string capitals = in_ascii_capitals(name);
    if (capitals != name) {
      auto in_capitals = copy_file_of.find(capitals);
      if (in_capitals != copy_file_of.end()) {
        used[in_capitals->second] = true;
        facts.in_small_letters.emplace_back(name);
        continue;
      }
    }
    facts.missing.emplace_back(name);
  }

  NameSet uncounted;
  for (const std::string& name : uncounted_names) uncounted.add(name);
  uncounted.seal();
  // A copy-member file of the same name as the member's file is not said to
  // be unused either: a COPY of its name would bring in the other. A
  // library's file that a COPY OF the library brought in is used itself.
  for (std::uint32_t i : answer.files_in_order) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind != FileKind::kCopyMember || used[i] ||
        used[answer.member_files.file_of_name[i]]) {
      continue;
    }
    if (uncounted.holds(in_ascii_capitals(file.base_name))) continue;
    facts.unused_files.push_back(&file);
  }
  return facts;
}

std::vector<Diagnostic> usage_notes(const Answer& answer,
                                    const std::vector<std::string>& uncounted_names,
                                    const std::vector<std::string>& system_names) {
  return usage_notes(usage_facts(answer, uncounted_names, system_names));
}

std::vector<Diagnostic> usage_notes(const UsageFacts& facts) {
  std::vector<Diagnostic> notes;
  ShownList missing(kNamesShown);
  for (const std::string& name : facts.missing) missing.add(name);
  if (missing.count() > 0) {
    notes.emplace_back(NoteKind::kMissingMembers,
                       std::to_string(missing.count()) +
                           (missing.count() == 1 ? " member is" : " members are") +
                           " copied but not among the copy-member files read: " + missing.text(),
                       std::string(), 0, facts.missing);
  }
  ShownList small(note_facts(NoteKind::kMembersInSmallLetters).list_limit);
  for (const std::string& name : facts.in_small_letters) small.add(name);
  if (small.count() > 0) {
    notes.emplace_back(NoteKind::kMembersInSmallLetters,
                       std::to_string(small.count()) +
                           (small.count() == 1 ? " member is named in small letters and "
                                                 "matches a copy-member file"
                                               : " members are named in small letters and "
                                                 "match copy-member files") +
                           " only in capitals: " + small.text() + "; --any-case reads " +
                           (small.count() == 1 ? "it" : "them"),
                       std::string(), 0, facts.in_small_letters);
  }
  ShownList unreached(kNamesShown);
  std::vector<std::string> unused_names;
  for (const FileEntry* file : facts.unused_files) {
    unreached.add(file->file_name);
    unused_names.push_back(file->file_name);
  }
  if (unreached.count() > 0) {
    notes.emplace_back(
        NoteKind::kUnusedCopyFiles,
        std::to_string(unreached.count()) +
            (unreached.count() == 1 ? " copy-member file is" : " copy-member files are") +
            " used by no program: " + unreached.text(),
        std::string(), 0, std::move(unused_names));
  }
  return notes;
}

}  // namespace mbrgrid
