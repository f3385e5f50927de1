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
  const std::size_t slash = program_file.rfind('/');
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t dot = program_file.rfind('.');
  if (dot == std::string_view::npos || dot < name_start) dot = program_file.size();
  std::string object(program_file.substr(0, dot));
  object.append(".o");
  return object;
}

}  // namespace mbrgrid
