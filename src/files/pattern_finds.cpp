/*
 * Matches the file name first, then takes the pattern's directories one at a time, keeping track
 * of how many leading directories of the path they can cover. The path is found when all of them
 * are covered.
 */
#include "files/pattern_finds.h"

#include <string>
#include <vector>

#include "answer/change_match.h"
#include "files/tree_walk.h"
#include "files/wildcard.h"

namespace mbrgrid {

namespace {

// The components of a path in its normal form.
std::vector<std::string> components(std::string_view path) {
  const std::string normal = normal_path(path);
  std::vector<std::string> parts;
  if (normal.empty()) return parts;
  // The loop below would split "/" into two empty components.
  if (normal == "/") return {std::string()};  // the root alone
  std::size_t start = 0;
  // An absolute path starts with an empty component, so "/abs" gives "" and "abs" and differs from
  // "abs".
  while (start <= normal.size()) {
    std::size_t end = normal.find('/', start);
    if (end == std::string::npos) end = normal.size();
    parts.push_back(normal.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

bool pattern_finds(std::string_view pattern, std::string_view path) {
  pattern = pattern.substr(0, pattern.find('\0'));
  const std::size_t separator = pattern.find_last_of("/\\");
  const std::string_view name_pattern =
      separator == std::string_view::npos ? pattern : pattern.substr(separator + 1);
  if (name_pattern.empty()) return false;
  std::vector<std::string> wanted;
  if (separator != std::string_view::npos) {
    // The root is an empty first component.
    wanted = components(separator == 0 ? std::string_view("/") : pattern.substr(0, separator));
  }
  std::vector<std::string> found = components(path);
  if (found.empty()) return false;
  const std::string name = found.back();
  found.pop_back();
  if (!wildcard_match(name_pattern, name)) return false;

  // reach[j]: the first i pattern components can stand for the first j
  // directories of the path.
  std::vector<bool> reach(found.size() + 1, false);
  reach[0] = true;
  for (const std::string& part : wanted) {
    std::vector<bool> next(found.size() + 1, false);
    for (std::size_t j = 0; j <= found.size(); ++j) {
      if (part == "**") {
        // reach[j] takes no directory; next[j - 1], from this same row, takes one more. The root
        // and hidden directories stop it.
        next[j] =
            reach[j] || (j > 0 && next[j - 1] && !found[j - 1].empty() && found[j - 1][0] != '.');
      } else if (j > 0 && is_wildcard_component(part)) {
        const std::string& folder = found[j - 1];
        next[j] = reach[j - 1] && !folder.empty() && (folder[0] != '.' || part[0] == '.') &&
                  wildcard_match(part, folder);
      } else if (j > 0) {
        next[j] = reach[j - 1] && found[j - 1] == part;
      }
    }
    reach = std::move(next);
  }
  // Without pattern directories only reach[0] holds, so the path must have none either.
  return reach[found.size()];
}

}  // namespace mbrgrid
