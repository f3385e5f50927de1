#include "matrix/usage_notes.h"

#include <array>
#include <string>

namespace mbrgrid {

namespace {

// A line stays readable: the first names, then how many more.
constexpr int kNamesShown = 10;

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

bool has_copy_file(const Tables& tables, const Name& name) {
  for (std::size_t i = 1; i <= tables.file_count; ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind == 'C' && file.base_name == name) return true;
  }
  return false;
}

bool is_reached_name(const Tables& tables, const Name& name) {
  for (std::size_t i = 1; i <= tables.member_count; ++i) {
    const MemberEntry& entry = tables.members.at(i);
    if (entry.column_no != kNoColumn && entry.member_name == name) return true;
  }
  return false;
}

}  // namespace

void report_usage_notes(const Tables& tables, Console& console) {
  // The names in column order, each once.
  std::array<const Name*, kMemberTableSize + 1> column_names{};
  for (std::size_t i = 1; i <= tables.member_count; ++i) {
    const MemberEntry& entry = tables.members.at(i);
    if (entry.column_no >= 1 && entry.column_no <= kMemberTableSize) {
      column_names[entry.column_no] = &entry.member_name;
    }
  }
  NameList missing;
  for (const Name* name : column_names) {
    if (name == nullptr || is_blank(*name) || has_copy_file(tables, *name)) continue;
    missing.add(trimmed(*name));
  }
  if (missing.count() > 0) {
    console.warn("mbrgrid: " + std::to_string(missing.count()) +
                 (missing.count() == 1 ? " member is" : " members are") +
                 " copied but not among the copy-member files read: " + missing.text());
  }

  NameList unreached;
  for (std::size_t i = 1; i <= tables.file_count; ++i) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind == 'C' && !is_reached_name(tables, file.base_name)) {
      unreached.add(trimmed(file.file_name));
    }
  }
  if (unreached.count() > 0) {
    console.warn("mbrgrid: " + std::to_string(unreached.count()) +
                 (unreached.count() == 1 ? " copy-member file is" : " copy-member files are") +
                 " used by no program: " + unreached.text());
  }
}

}  // namespace mbrgrid
