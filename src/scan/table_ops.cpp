#include "scan/table_ops.h"

#include <utility>

namespace mbrgrid {

namespace {

// The delivered name as the file table keeps it: the whole name, or its
// first 15 characters.
constexpr std::size_t kFileNameWidth = 15;

// True when `stored` (in capitals) is `library` in capitals.
bool same_library(std::string_view stored, std::string_view library) {
  if (stored.size() != library.size()) return false;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] != ascii_capital(library[i])) return false;
  }
  return true;
}

}  // namespace

void clear_tables(Tables& tables, bool no_limits, std::vector<std::string> libraries) {
  // A qualified name is told apart from the one it would be cut to.
  tables.rules.whole_names = no_limits || !libraries.empty();
  tables.rules.libraries = std::move(libraries);
  tables.files.reset(no_limits ? 0 : kFileTableSize);
  tables.members.reset(no_limits ? 0 : kMemberTableSize);
}

bool TableBuilder::add_file(std::string_view delivered_name, std::string_view path, FileKind kind,
                            std::string_view library) {
  Tables& tables = tables_;
  if (tables.files.full()) return false;
  FileEntry& entry = tables.files.add();
  std::string_view base = delivered_name.substr(0, delivered_name.find_first_of(". "));
  entry.base_name = kept_name(base, tables.rules.whole_names);
  std::string_view file_name = delivered_name;
  if (!tables.rules.whole_names) file_name = file_name.substr(0, kFileNameWidth);
  entry.file_name.assign(file_name);
  entry.path.assign(path);
  entry.kind = kind;
  entry.library.assign(library);
  return true;
}

bool TableBuilder::record_member(std::string_view name, std::uint32_t line_no,
                                 std::string_view library, std::string_view literal,
                                 std::string_view library_literal) {
  Tables& tables = tables_;
  const bool whole_names = tables.rules.whole_names;
  if (tables.rules.libraries.empty()) library = {};
  if (!whole_names) literal = library_literal = {};
  auto same_literals = [&](const MemberEntry& entry) {
    return same_text(entry.literal, literal) && same_text(entry.library_literal, library_literal);
  };
  FileEntry& file = tables.files.at(tables.file_count());
  // A stored name equals `name` only when `name` is that name: cut to 8, a
  // longer name never equals a stored one, and the walk could only end at a
  // blank entry or past the table. The name is stripped once here, not at
  // every entry walked.
  std::string_view bare = without_trailing_spaces(name);
  // Kept whole, the names of a run may be many: the index finds a repeat at
  // once, by name and library, and another COPY of the name written
  // otherwise is looked for among the entries of that name and library. A
  // run begun before this builder is walked.
  const bool indexed = whole_names && run_index_.usable(file.first_member);
  if (indexed && file.first_member != 0) {
    if (std::uint32_t index =
            run_index_.find(tables.members, file.first_member, bare, library, same_literals)) {
      ++tables.members.at(index).use_count;
      return false;
    }
  } else if (file.first_member != 0 && (whole_names || bare.size() <= kNameWidth)) {
    const std::size_t count = tables.member_count();
    for (std::size_t i = file.first_member; i <= count; ++i) {
      MemberEntry& entry = tables.members.at(i);
      if (entry.member_name.empty()) break;
      if (same_text(entry.member_name, bare) && same_library(entry.library, library) &&
          same_literals(entry)) {
        ++entry.use_count;
        return false;
      }
    }
  }
  if (tables.members.full()) return true;
  MemberEntry& entry = tables.members.add();
  entry.member_name = kept_name(bare, whole_names);
  entry.use_count = 1;
  entry.first_line = line_no % 100000;
  if (!library.empty()) entry.library = in_ascii_capitals(library);
  entry.literal.assign(literal);
  entry.library_literal.assign(library_literal);
  const auto index = static_cast<std::uint32_t>(tables.member_count());
  // The first entry of emptied tables: what the index held is gone.
  if (index == 1) run_index_.clear();
  if (file.first_member == 0) file.first_member = index;
  if (whole_names) run_index_.add(tables.members, file.first_member, index);
  return false;
}

void TableBuilder::close_member_run() {
  tables_.files.at(tables_.file_count()).last_member =
      static_cast<std::uint32_t>(tables_.member_count());
}

}  // namespace mbrgrid
