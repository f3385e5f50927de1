/*
 * Fits a copy pattern to one program: the folder is cut from the program's path, put in for each
 * mark, and the result is tidied purely as text, without asking the file system.
 */
#include "files/folder_pattern.h"

#include <vector>

namespace mbrgrid {

bool is_folder_pattern(std::string_view pattern) {
  return pattern.find(kFolderMark) != std::string_view::npos;
}

std::string program_folder(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator == std::string_view::npos) return ".";
  // Nothing stands before this separator, so the general case below would return an empty folder
  // instead of the root.
  if (separator == 0) return "/";
  return std::string(path.substr(0, separator));
}

std::string pattern_for_folder(std::string_view pattern, std::string_view folder) {
  std::string written;
  for (std::size_t at = 0; at < pattern.size();) {
    if (pattern.substr(at).starts_with(kFolderMark)) {
      for (const char c : folder) written += c == '\\' ? '/' : c;
      at += kFolderMark.size();
    } else {
      written += pattern[at] == '\\' ? '/' : pattern[at];
      ++at;
    }
  }
  const bool rooted = !written.empty() && written[0] == '/';
  // These are views into `written`, which must not change from here on.
  std::vector<std::string_view> parts;
  std::string_view rest(written);
  if (rooted) rest.remove_prefix(1);
  while (true) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    // The file-name pattern is kept as written.
    if (last) {
      parts.push_back(part);
      break;
    }
    rest.remove_prefix(slash + 1);
    if (part.empty() || part == ".") continue;
    // A ".." cancels only a folder written out. After a wildcard, after another "..", or at the
    // start it stays: "a/../../cpy" loses "a" and one "..", leaving "../cpy".
    const bool folder_written_out = !parts.empty() && parts.back() != ".." &&
                                    parts.back().find_first_of("*?") == std::string_view::npos;
    if (part == ".." && folder_written_out) {
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result = rooted ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '/';
    result += parts[i];
  }
  return result;
}

}  // namespace mbrgrid
