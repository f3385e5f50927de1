// The file and member tables: everything learnt from the scanned files.
//
// Both tables are addressed from 1, as the rest of the tool counts. By
// default they hold 300 files and 4000 member entries, set aside once for
// the whole run; without limits they grow as needed, amortised, so nothing
// is allocated per line either way. Each file's member entries form one run
// of consecutive indexes, first_member to last_member; member entries never
// move. The passes fill the tables; every stage after them only reads them.
#ifndef MBRGRID_SCAN_TABLES_H_
#define MBRGRID_SCAN_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/name.h"

namespace mbrgrid {

inline constexpr std::size_t kFileTableSize = 300;
inline constexpr std::size_t kMemberTableSize = 4000;

enum class FileKind : std::uint8_t { kProgram, kCopyMember };

struct FileEntry {
  std::string base_name;  // file name up to its first period or space
  std::string file_name;  // the name as delivered, cut to 15 characters with limits
  std::string path;       // the path the file was opened under
  std::string library;    // the --library that found it, in capitals; empty for none
  // The later --library patterns that found it again, in capitals.
  std::vector<std::string> more_libraries{};
  std::uint32_t first_member = 0;  // 0: the file has no member entry
  std::uint32_t last_member = 0;   // 0: none, or the scan was stopped
  FileKind kind = FileKind::kProgram;
};

struct MemberEntry {
  std::string member_name;
  std::uint32_t first_line = 0;  // line of the first COPY, modulo 100000
  std::uint32_t use_count = 0;

  // COPY ... OF LIBRARY, when the run declares libraries: the library named,
  // in capitals; empty for an unqualified COPY.
  std::string library{};
  // With names kept whole, the member and the library as the COPY wrote
  // them when they were literals (see Statement); empty for words.
  std::string literal{};
  std::string library_literal{};
};

// A table indexed from 1, holding `limit` entries, or any number when the
// limit is 0.
template <typename Entry>
class Table {
 public:
  // Sets the limit and empties the table; a limited table sets its storage
  // aside at once.
  void reset(std::size_t limit) {
    limit_ = limit;
    entries_.clear();
    if (limit != 0) entries_.reserve(limit);
  }
  // Sets room aside for `count` entries of a table without a limit, so that
  // growing to that many moves no entry.
  void reserve(std::size_t count) {
    if (limit_ == 0) entries_.reserve(count);
  }
  bool full() const { return limit_ != 0 && entries_.size() >= limit_; }
  std::size_t limit() const { return limit_; }
  std::size_t count() const { return entries_.size(); }
  // Adds a clear entry at index count() + 1; the caller checks full() first.
  Entry& add() { return entries_.emplace_back(); }
  Entry& at(std::size_t index) { return entries_[index - 1]; }
  const Entry& at(std::size_t index) const { return entries_[index - 1]; }
  std::vector<Entry>& entries() { return entries_; }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::size_t limit_ = 0;
};

using FileTable = Table<FileEntry>;
using MemberTable = Table<MemberEntry>;

// How the tables keep what they are given, fixed when they are cleared:
// a fact of the tables that the stages reading them need.
struct TableRules {
  // Names are kept whole instead of cut to 8 characters.
  bool whole_names = false;
  // The names of the libraries the run declares, in capitals. With none,
  // the library of a COPY ... OF is not recorded.
  std::vector<std::string> libraries;
};

// The two tables. file_count and member_count are their counts.
struct Tables {
  FileTable files;
  MemberTable members;
  TableRules rules;

  std::size_t file_count() const { return files.count(); }
  std::size_t member_count() const { return members.count(); }
};

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_TABLES_H_
