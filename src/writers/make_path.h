// Paths in make rules, written so that GNU make reads them back whole.
#ifndef MBRGRID_WRITERS_MAKE_PATH_H_
#define MBRGRID_WRITERS_MAKE_PATH_H_

#include <string>
#include <string_view>

namespace mbrgrid {

// Where a path stands in a rule: make reads a target and a prerequisite by
// different rules.
enum class MakeRole { kTarget, kPrerequisite };

// Appends `path` as make reads it back in `role`: a space, "#" and ":" after
// a backslash, "$" doubled, "=" as "$(or =,)"; "%" after a backslash in a
// target and as it is in a prerequisite; "*", "?" and "[" after a backslash
// in a prerequisite. Returns false, appending nothing, for a path that make
// cannot read back there: one holding a tab, a line end or ";", a backslash
// at its end or before a character written after one, or "*", "?" or "[" in
// a target.
bool append_make_path(std::string& line, std::string_view path, MakeRole role);

// The object file of a program file: the part of its file name from the
// last "." replaced by ".o", or ".o" added when the name has none; the
// directory part, up to the last "/", is never looked at.
std::string object_file_path(std::string_view program_file);

// The path without the part of its file name from the last "." on.
std::string_view path_without_extension(std::string_view path);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_MAKE_PATH_H_
