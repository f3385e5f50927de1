/*
 * Finds copied members that have no file among those read, and copy files that no program reaches,
 * and words each finding as a note. One pass over the member entries gathers the name of each
 * column and the set of reached names; the file table is then held against them. The sets must be
 * filled and sealed before they are searched.
 */
#include "matrix/usage_notes.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace mbrgrid {

namespace {

// A line stays readable: the first names, then how many more.
constexpr int kNamesShown = 10;

// Counts every name but keeps the text of the first ten only, so 12 names give ten and "and 2
// more".
class NameList {
 public:
  void add(std::string_view name) {
    if (count_ < kNamesShown) {
      if (count_ > 0) text_ += ", ";
      text_ += name;
    }
    ++count_;
  }
  int count() const { return count_; }
  std::string text() const {
    if (count_ <= kNamesShown) return text_;
    return text_ + " and " + std::to_string(count_ - kNamesShown) + " more";
  }

 private:
  std::string text_;
  int count_ = 0;
};

// Names sorted once, looked up by binary search.
class NameSet {
 public:
  // Keeps a view, not a copy: the string behind it must outlive the set and stay unchanged. Names
  // added after sealing would break the order the search relies on.
  void add(std::string_view name) { names_.emplace_back(name); }
  void seal() { std::sort(names_.begin(), names_.end(), name_less); }
  bool holds(std::string_view name) const {
    auto found = std::lower_bound(names_.begin(), names_.end(), name, name_less);
    // The search stops at the first name not less than the one sought, which may be a different
    // name, so equality is checked as well.
    return found != names_.end() && same_name(*found, name);
  }

 private:
  std::vector<std::string_view> names_;
};

}  // namespace

UsageFacts usage_facts(const Tables& tables, const std::vector<std::string>& uncounted_names) {
  UsageFacts facts;
  NameSet copy_files;
  NameSet reached_names;
  for (const FileEntry& file : tables.files.entries()) {
    if (file.kind == FileKind::kCopyMember) copy_files.add(file.base_name);
  }
  // The names in column order, each once.
  std::vector<const std::string*> column_names;
  // The entries of a column carry its name: each name is set aside once
  // for the search, not once an entry.
  for (const MemberEntry& entry : tables.members.entries()) {
    // Must come before the resize below, which would otherwise take this marker for a column
    // number.
    if (entry.column_no == kNoColumn) continue;
    // An entry with column 0 has no slot in the column list. Its name still counts as reached, so
    // its file is not called unused, but it can't be listed as missing.
    if (entry.column_no == 0) {
      reached_names.add(entry.member_name);
      continue;
    }
    // Column n sits in slot n - 1. If column 3 comes first, slots 0 and 1 stay null until their
    // entries turn up.
    if (entry.column_no > column_names.size()) column_names.resize(entry.column_no, nullptr);
    const std::string*& name = column_names[entry.column_no - 1];
    // The name is compared with the previous entry of the same column, so a run of equal names is
    // added once and a different spelling is added too.
    if (name == nullptr || !same_text(*name, entry.member_name)) {
      reached_names.add(entry.member_name);
    }
    name = &entry.member_name;
  }
  copy_files.seal();
  reached_names.seal();
  for (const std::string* name : column_names) {
    // A null slot is a column number that no entry carried.
    if (name == nullptr || name->empty() || copy_files.holds(*name)) continue;
    facts.missing.push_back(*name);
  }

  NameSet uncounted;
  for (const std::string& name : uncounted_names) uncounted.add(name);
  uncounted.seal();
  for (const FileEntry& file : tables.files.entries()) {
    if (file.kind != FileKind::kCopyMember || reached_names.holds(file.base_name)) continue;
    if (uncounted.holds(in_ascii_capitals(file.base_name))) continue;
    // Points into the file table, so the facts are valid only while that table is left as it is.
    facts.unused_files.push_back(&file);
  }
  return facts;
}

// Missing members come first, then unused files, with at most one note for each; the result is
// empty when there is nothing to tell.
std::vector<std::string> usage_notes(const Tables& tables,
                                     const std::vector<std::string>& uncounted_names) {
  std::vector<std::string> notes;
  const UsageFacts facts = usage_facts(tables, uncounted_names);
  NameList missing;
  for (const std::string& name : facts.missing) missing.add(name);
  if (missing.count() > 0) {
    notes.push_back(std::to_string(missing.count()) +
                    (missing.count() == 1 ? " member is" : " members are") +
                    " copied but not among the copy-member files read: " + missing.text());
  }
  NameList unreached;
  for (const FileEntry* file : facts.unused_files) unreached.add(file->file_name);
  if (unreached.count() > 0) {
    notes.push_back(std::to_string(unreached.count()) +
                    (unreached.count() == 1 ? " copy-member file is" : " copy-member files are") +
                    " used by no program: " + unreached.text());
  }
  return notes;
}

void report_usage_notes(const Tables& tables, Console& console,
                        const std::vector<std::string>& uncounted_names) {
  for (const std::string& note : usage_notes(tables, uncounted_names)) console.note(note);
}

}  // namespace mbrgrid
