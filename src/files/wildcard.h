// Matching a file name against the file-name part of a search pattern.
#ifndef MBRGRID_FILES_WILDCARD_H_
#define MBRGRID_FILES_WILDCARD_H_

#include <string_view>

namespace mbrgrid {

// True when `pattern` matches the whole of `name`. ASCII letters match
// regardless of case; "*" matches any run of characters, none and "."
// included; "?" matches exactly one character (one byte); every other
// character matches only itself. A pattern ending in ".*" also matches a name
// without any "." when the part before ".*" matches the whole name, so "*.*"
// matches every name and "AA*.*" matches "AA".
//
// Runs in time proportional to the product of the lengths at worst, without
// recursion, whatever the number of "*".
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_WILDCARD_H_
