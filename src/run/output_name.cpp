/*
 * Builds the name of the output file from the source pattern. The pattern's directory is kept up
 * to the first folder with a wildcard, then comes the fixed start of its name, or the date, then
 * ".MUG". Backslashes stay in that name until output_file_path() turns them into slashes.
 */
#include "run/output_name.h"

#include <algorithm>

namespace mbrgrid {

std::string make_output_file_name(std::string_view source_pattern, Clock& clock) {
  std::string_view pattern = source_pattern;
  std::size_t separator = pattern.find_last_of(":\\/");
  std::string_view directory_part;
  std::string_view name_part = pattern;
  if (separator != std::string_view::npos) {
    directory_part = pattern.substr(0, separator + 1);
    name_part = pattern.substr(separator + 1);
  }
  // A "**" or a wildcard in a folder stands for directories that may be
  // many: the matrix goes to the directory written before it.
  for (std::size_t start = 0; start < directory_part.size();) {
    std::size_t end = directory_part.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = directory_part.size();
    if (directory_part.substr(start, end - start).find_first_of("*?") != std::string_view::npos) {
      directory_part = directory_part.substr(0, start);
      break;
    }
    start = end + 1;
  }

  std::string output_file_name(directory_part);
  if (!name_part.empty() && name_part.front() == '*') {
    output_file_name += clock.date_yymmdd();
  } else {
    output_file_name += name_part.substr(0, name_part.find_first_of(".*"));
  }
  output_file_name += ".MUG";
  return output_file_name;
}

std::string output_file_path(std::string_view output_file_name) {
  std::string path(output_file_name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace mbrgrid
