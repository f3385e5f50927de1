// Paths in make rules: a space written "\ ", "#" as "\#" and "$" as "$$",
// so that make reads the path back whole.
#ifndef MBRGRID_MATRIX_MAKE_PATH_H_
#define MBRGRID_MATRIX_MAKE_PATH_H_

#include <string>
#include <string_view>

namespace mbrgrid {

void append_make_path(std::string& line, std::string_view path);

// The object file of a program file: the part of its file name from the
// last "." replaced by ".o", or ".o" added when the name has none; the
// directory part, up to the last "/", is never looked at.
std::string object_file_path(std::string_view program_file);

// The path without the part of its file name from the last "." on.
std::string_view path_without_extension(std::string_view path);

}  // namespace mbrgrid

#endif  // MBRGRID_MATRIX_MAKE_PATH_H_
