#include "files/wildcard.h"

#include "scan/name.h"

namespace mbrgrid {

namespace {

bool same_character(char pattern_char, char name_char) {
  return pattern_char == '?' || ascii_capital(pattern_char) == ascii_capital(name_char);
}

// The greedy match: each "*" first takes nothing; on a mismatch the latest
// "*" takes one more character and the match goes on from there. Earlier
// stars never need to be revisited, because the latest one can absorb
// anything they could.
bool whole_match(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;  // position of the latest "*"
  std::size_t star_name = 0;                  // where that "*" stops taking
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && same_character(pattern[p], name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (whole_match(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return whole_match(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

}  // namespace mbrgrid
