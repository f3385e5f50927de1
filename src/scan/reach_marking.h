// Reach marking: which member entries some program file uses, directly or
// through nested copy members at any depth.
//
// Entering the file of a member (see member_files.h) covers its run of
// entries, or only its first entry when its scan was stopped by a full
// member table.
#ifndef MBRGRID_SCAN_REACH_MARKING_H_
#define MBRGRID_SCAN_REACH_MARKING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/diagnostics.h"
#include "scan/member_files.h"
#include "scan/tables.h"

namespace mbrgrid {

// Starts the note that names the members along a recursive COPY.
inline constexpr std::string_view kRecursiveCopyPrefix = "recursive COPY: ";

// Which member entries some program file uses.
class ReachMarks {
 public:
  explicit ReachMarks(std::size_t member_count) : reached_(member_count + 1, 0) {}
  // Entry `index`, from 1.
  bool reached(std::size_t index) const { return reached_[index] != 0; }
  void mark(std::size_t index) { reached_[index] = 1; }

 private:
  std::vector<std::uint8_t> reached_;
};

// Marks every entry of a program file's run and every entry of every
// copy-member file reached from one, however deep. A walk never enters a
// file already on its path: each such cycle is cut and reported once, its
// members as its names ("mbrgrid: recursive COPY: A -> B -> A"). Each file is walked once in all,
// so the time is linear in the size of the tables; nothing is allocated but
// the text of a cycle line.
ReachMarks mark_reached_members(const Tables& tables, const MemberFiles& member_files,
                                Diagnostics& diagnostics);

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_REACH_MARKING_H_
