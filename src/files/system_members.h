// The members the system provides (--system): transaction monitor, database
// and queue manager members that no copy library holds and none needs to.
#ifndef MBRGRID_FILES_SYSTEM_MEMBERS_H_
#define MBRGRID_FILES_SYSTEM_MEMBERS_H_

#include <span>
#include <string>
#include <vector>

#include "scan/tables.h"

namespace mbrgrid {

// The member names of the table that some pattern matches, as names of
// files are matched (wildcards, ASCII letters in either case), each once, in
// the order of the table.
std::vector<std::string> system_member_names(const Tables& tables,
                                             std::span<const std::string> patterns);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_SYSTEM_MEMBERS_H_
