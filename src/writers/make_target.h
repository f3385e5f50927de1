// The target of a program's make rule, from a template: its text as it
// stands, with {path} the program file's path without its extension,
// {name} the file's name without directory or extension, and {NAME} the
// program's name as the matrix shows it. The text is make's to read as it
// is (a variable such as $(OBJDIR) works); the names put in are written as
// make paths.
#ifndef MBRGRID_WRITERS_MAKE_TARGET_H_
#define MBRGRID_WRITERS_MAKE_TARGET_H_

#include <string>
#include <string_view>

#include "scan/tables.h"

namespace mbrgrid {

// The object file beside the program file: the rules without a template.
inline constexpr std::string_view kDefaultMakeTarget = "{path}.o";

// True when every "{" of `target` begins {path}, {name} or {NAME};
// otherwise *error names the piece that does not.
bool check_make_target(std::string_view target, std::string* error);

// Appends the target of `file`'s rule. `target` must pass check_make_target.
// False, with the line cut where it was, when a name put in is a path make
// cannot read back as a target (see append_make_path).
bool append_make_target(std::string& line, std::string_view target, const FileEntry& file);

// The target of `file`'s rule as make names it once read: the names put in
// as they are, not escaped.
std::string make_target_name(std::string_view target, const FileEntry& file);

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_MAKE_TARGET_H_
