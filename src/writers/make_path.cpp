#include "writers/make_path.h"

namespace mbrgrid {

namespace {

// What make does with `c` in `role`: written as it is, after a backslash,
// in a form of its own, or not at all.
enum class Written { kAsItIs, kEscaped, kDoubled, kByFunction, kNever };

Written written_as(char c, MakeRole role) {
  switch (c) {
    case ' ':
    case '#':
    case ':':
      return Written::kEscaped;
    case '$':
      return Written::kDoubled;
    // "=" anywhere in a rule line makes an assignment; inside a function
    // it is only text.
    case '=':
      return Written::kByFunction;
    // A "%" makes a target a pattern; in the prerequisites of a rule that
    // is none, it is only a character.
    case '%':
      return role == MakeRole::kTarget ? Written::kEscaped : Written::kAsItIs;
    // Wildcards: a target is matched against the files there, escaped or not.
    case '*':
    case '?':
    case '[':
      return role == MakeRole::kTarget ? Written::kNever : Written::kEscaped;
    // ";" starts a recipe before anything is expanded; blanks and line ends
    // part words and lines.
    case ';':
    case '\t':
    case '\n':
    case '\r':
      return Written::kNever;
    default:
      return Written::kAsItIs;
  }
}

}  // namespace

bool append_make_path(std::string& line, std::string_view path, MakeRole role) {
  for (std::size_t i = 0; i < path.size(); ++i) {
    const Written how = written_as(path[i], role);
    if (how == Written::kNever) return false;
    // A backslash of the path's own would be read with what follows it.
    if (path[i] == '\\' &&
        (i + 1 == path.size() || written_as(path[i + 1], role) == Written::kEscaped)) {
      return false;
    }
  }
  for (char c : path) {
    switch (written_as(c, role)) {
      case Written::kEscaped:
        line.push_back('\\');
        line.push_back(c);
        break;
      case Written::kDoubled:
        line.append(2, c);
        break;
      case Written::kByFunction:
        line.append("$(or ");
        line.push_back(c);
        line.append(",)");
        break;
      case Written::kAsItIs:
      case Written::kNever:
        line.push_back(c);
        break;
    }
  }
  return true;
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
  if (dot == std::string_view::npos || dot < name_start) dot = path.size();
  return path.substr(0, dot);
}

}  // namespace mbrgrid
