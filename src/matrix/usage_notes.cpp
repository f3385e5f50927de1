#include "matrix/usage_notes.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "matrix/shown_list.h"

namespace mbrgrid {

namespace {

// A line stays readable: the first names, then how many more.
constexpr std::size_t kNamesShown = 10;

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

UsageFacts usage_facts(const Tables& tables, const std::vector<std::string>& uncounted_names,
                       const std::vector<std::string>& system_names) {
  UsageFacts facts;
  // The names a file read or the system provides.
  NameSet provided;
  NameSet reached_names;
  for (const FileEntry& file : tables.files.entries()) {
    if (file.kind == FileKind::kCopyMember) provided.add(file.base_name);
  }
  // The names in column order, each once.
  std::vector<const std::string*> column_names;
  // The entries of a column carry its name: each name is set aside once
  // for the search, not once an entry.
  for (const MemberEntry& entry : tables.members.entries()) {
    if (entry.column_no == kNoColumn) continue;
    if (entry.column_no == 0) {
      reached_names.add(entry.member_name);
      continue;
    }
    if (entry.column_no > column_names.size()) column_names.resize(entry.column_no, nullptr);
    const std::string*& name = column_names[entry.column_no - 1];
    if (name == nullptr || !same_text(*name, entry.member_name)) {
      reached_names.add(entry.member_name);
    }
    name = &entry.member_name;
  }
  for (const std::string& name : system_names) provided.add(name);
  provided.seal();
  reached_names.seal();
  for (const std::string* name : column_names) {
    if (name == nullptr || name->empty() || provided.holds(*name)) continue;
    facts.missing.push_back(*name);
  }

  NameSet uncounted;
  for (const std::string& name : uncounted_names) uncounted.add(name);
  uncounted.seal();
  for (const FileEntry& file : tables.files.entries()) {
    if (file.kind != FileKind::kCopyMember || reached_names.holds(file.base_name)) continue;
    if (uncounted.holds(in_ascii_capitals(file.base_name))) continue;
    facts.unused_files.push_back(&file);
  }
  return facts;
}

std::vector<std::string> usage_notes(const Tables& tables,
                                     const std::vector<std::string>& uncounted_names,
                                     const std::vector<std::string>& system_names) {
  std::vector<std::string> notes;
  const UsageFacts facts = usage_facts(tables, uncounted_names, system_names);
  ShownList missing(kNamesShown);
  for (const std::string& name : facts.missing) missing.add(name);
  if (missing.count() > 0) {
    notes.push_back(std::to_string(missing.count()) +
                    (missing.count() == 1 ? " member is" : " members are") +
                    " copied but not among the copy-member files read: " + missing.text());
  }
  ShownList unreached(kNamesShown);
  for (const FileEntry* file : facts.unused_files) unreached.add(file->file_name);
  if (unreached.count() > 0) {
    notes.push_back(std::to_string(unreached.count()) +
                    (unreached.count() == 1 ? " copy-member file is" : " copy-member files are") +
                    " used by no program: " + unreached.text());
  }
  return notes;
}

void report_usage_notes(const Tables& tables, Console& console,
                        const std::vector<std::string>& uncounted_names,
                        const std::vector<std::string>& system_names) {
  for (const std::string& note : usage_notes(tables, uncounted_names, system_names)) {
    console.note(note);
  }
}

}  // namespace mbrgrid
