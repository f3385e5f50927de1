// Reach marking: which member entries some program file uses, directly or
// through nested copy members at any depth.
//
// A COPY statement brings in a copy member, so the file of a member entry is
// the first copy-member file, in scan order, whose base name is the member's
// name; it leads on only when it has member entries. Entering that file
// covers its run of entries, or only its first entry when its scan was
// stopped by a full member table.
#ifndef MBRGRID_SCAN_REACH_MARKING_H_
#define MBRGRID_SCAN_REACH_MARKING_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "scan/tables.h"

namespace mbrgrid {

// Starts the note that names the members along a recursive COPY.
inline constexpr std::string_view kRecursiveCopyPrefix = "recursive COPY: ";

// Sets nested_first and nested_last of entries 1 to member_count from the
// file table as it stands. Run it before the file table is sorted.
void resolve_member_files(Tables& tables);

// Resolves the member files, then sets reached to 'P' on every entry of a
// program file's run and on every entry of every copy-member file reached
// from one, however deep. A walk never enters a file already on its path:
// each such cycle is cut and named once on stderr ("mbrgrid: recursive
// COPY: A -> B -> A"). Each file is walked once in all, so the time is
// linear in the size of the tables; nothing is allocated but the text of a
// cycle line. Each cycle's names, as its line names them, are also added to
// *cycles when it is given.
void mark_reached_members(Tables& tables, Console& console,
                          std::vector<std::vector<std::string>>* cycles = nullptr);

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_REACH_MARKING_H_
