// Filling the file and member tables while the files are scanned.
#ifndef MBRGRID_SCAN_TABLE_OPS_H_
#define MBRGRID_SCAN_TABLE_OPS_H_

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "scan/tables.h"

namespace mbrgrid {

inline constexpr std::string_view kTableOverflowLine = ">>>>> Internal Table Overflow";

// Empties both tables; the counts are reset by the processing loop.
void clear_tables(Tables& tables);

// Enters a file that has been opened, under the name the search delivered.
// Its entry, index file_count, is the current file for the scan. Returns
// false, entering nothing, when the file table is full.
bool add_file_entry(Tables& tables, std::string_view delivered_name, bool copy_pass);

// Records a COPY of `name` (up to 32 characters) on line `line_no` for the
// current file: a repeat of a name already in the file's run is counted, any
// other name gets a new entry. Returns true, adding nothing and showing the
// overflow line, when a new entry is needed and the table is full.
bool record_member(Tables& tables, Console& console, std::string_view name, std::uint32_t line_no);

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_TABLE_OPS_H_
