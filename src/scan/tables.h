// The file and member tables: everything learnt from the scanned files.
//
// Both tables are fixed-size storage set aside once for the whole run and
// addressed from 1, as the rest of the tool counts. The file table holds 300
// entries, the member table 4000. Each file's member entries form one run of
// consecutive indexes, first_member to last_member; member entries never move,
// so the file table can be reordered without breaking the runs.
#ifndef MBRGRID_SCAN_TABLES_H_
#define MBRGRID_SCAN_TABLES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "scan/name.h"

namespace mbrgrid {

inline constexpr std::size_t kFileTableSize = 300;
inline constexpr std::size_t kMemberTableSize = 4000;

// column_no of a member name that no program uses.
inline constexpr std::uint32_t kNoColumn = 9999;

struct FileEntry {
  Name base_name = kBlankName;  // file name up to its first period or space
  std::array<char, 15> file_name = blank_text<15>();
  std::uint16_t first_member = 0;  // 0: the file has no member entry
  std::uint16_t last_member = 0;   // 0: none, or the scan was stopped
  char kind = ' ';                 // 'C' copy-member file, ' ' program file
};

struct MemberEntry {
  Name member_name = kBlankName;
  std::uint32_t first_line = 0;  // line of the first COPY, modulo 100000
  std::uint32_t use_count = 0;
  std::uint32_t column_no = 0;  // 0 until numbered; kNoColumn: no column
  char reached = ' ';           // 'P' once some program file uses it

  // The entries a COPY of this member brings in: the run of its copy-member
  // file, found once after both passes (before the file table is sorted).
  // nested_last is the last entry to cover, nested_first itself when the
  // file's scan was stopped; both 0 when there is no such file.
  std::uint16_t nested_first = 0;
  std::uint16_t nested_last = 0;
};

// A table indexed from 1. The entries past the count are kept clear.
template <typename Entry, std::size_t kSize>
class FixedTable {
 public:
  static constexpr std::size_t capacity() { return kSize; }
  Entry& at(std::size_t index) { return entries_[index - 1]; }
  const Entry& at(std::size_t index) const { return entries_[index - 1]; }
  void clear() { entries_.fill(Entry{}); }

 private:
  std::array<Entry, kSize> entries_{};
};

using FileTable = FixedTable<FileEntry, kFileTableSize>;
using MemberTable = FixedTable<MemberEntry, kMemberTableSize>;

// The two tables and their counts.
struct Tables {
  FileTable files;
  MemberTable members;
  std::uint32_t file_count = 0;
  std::uint16_t member_count = 0;
};

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_TABLES_H_
