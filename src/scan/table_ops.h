// Filling the file and member tables while the files are scanned.
#ifndef MBRGRID_SCAN_TABLE_OPS_H_
#define MBRGRID_SCAN_TABLE_OPS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/member_run_index.h"
#include "scan/tables.h"

namespace mbrgrid {

inline constexpr std::string_view kTableOverflowLine = ">>>>> Internal Table Overflow";

// Empties both tables. With `no_limits` they grow as needed and names are
// kept whole; otherwise they hold 300 files and 4000 member entries and names
// are cut to 8 characters. `libraries` (in capitals, each once) are the
// libraries the run declares: with any, names are kept whole too.
void clear_tables(Tables& tables, bool no_limits, std::vector<std::string> libraries = {});

// The one builder of the tables' entries: each file entered, then its run of
// members recorded, then the run closed. It goes on from the tables as they
// stand; what it keeps beside them (an index of the current run's names) is
// its own, so the tables hold nothing but what was found.
class TableBuilder {
 public:
  explicit TableBuilder(Tables& tables) : tables_(tables) {}

  // Enters a file that has been opened, under the name the search delivered
  // and the path it was opened by, with the name of the library whose
  // pattern found it (empty for none). Its entry, index file_count, is the
  // current file for the scan. Returns false, entering nothing, when the
  // file table is full.
  bool add_file(std::string_view delivered_name, std::string_view path, FileKind kind,
                std::string_view library = {});

  // Records a COPY of `name` on line `line_no` for the current file: a
  // repeat of a name already in the file's run is counted, any other name
  // gets a new entry. With names cut to 8, a name of more than 8 characters
  // is never a repeat. When the tables have libraries, `library` (the L of
  // COPY X OF L, compared in capitals; empty for none) is recorded too, and
  // only a COPY of the same name and library is a repeat. With names kept
  // whole, the literals the COPY wrote (`literal`, `library_literal`) are
  // recorded too, and only a COPY of the same literals is a repeat. Returns
  // true, adding nothing, when a new entry is needed and the table is full:
  // the caller reports it with the overflow line.
  bool record_member(std::string_view name, std::uint32_t line_no, std::string_view library = {},
                     std::string_view literal = {}, std::string_view library_literal = {});

  // Closes the current file's run after a scan that recognised at least one
  // COPY statement: its last entry is the table's last.
  void close_member_run();

 private:
  Tables& tables_;
  // The current file's names, when they are kept whole.
  MemberRunIndex run_index_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_TABLE_OPS_H_
