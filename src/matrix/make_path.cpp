/*
 * Builds paths for make rules: one function escapes a path while appending it, the others cut the
 * extension and put the object file's in its place.
 */
#include "matrix/make_path.h"

namespace mbrgrid {

void append_make_path(std::string& line, std::string_view path) {
  for (char c : path) {
    if (c == ' ' || c == '#') line.push_back('\\');
    if (c == '$') line.push_back('$');
    line.push_back(c);
  }
}

std::string object_file_path(std::string_view program_file) {
  std::string object(path_without_extension(program_file));
  object.append(".o");
  return object;
}

std::string_view path_without_extension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  // In "src.d/PAY" the last dot is at 3 and the name starts at 6, so the dot belongs to the
  // directory and nothing is cut.
  if (dot == std::string_view::npos || dot < name_start) dot = path.size();
  return path.substr(0, dot);
}

}  // namespace mbrgrid
