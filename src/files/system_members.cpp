/*
 * Walks the table once and keeps the distinct, non-empty names that match a pattern.
 */
#include "files/system_members.h"

#include <set>

#include "files/wildcard.h"

namespace mbrgrid {

std::vector<std::string> system_member_names(const Tables& tables,
                                             std::span<const std::string> patterns) {
  std::vector<std::string> names;
  if (patterns.empty()) return names;
  std::set<std::string_view> seen;
  for (const MemberEntry& entry : tables.members.entries()) {
    // Repeats are dropped by exact spelling, so SQLCA and sqlca both stay.
    if (entry.member_name.empty() || !seen.insert(entry.member_name).second) continue;
    for (const std::string& pattern : patterns) {
      if (wildcard_match(pattern, entry.member_name)) {
        names.push_back(entry.member_name);
        // Without this, a name matching two patterns would be listed twice.
        break;
      }
    }
  }
  return names;
}

}  // namespace mbrgrid
