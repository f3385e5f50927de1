// Copy patterns relative to each program's folder: "{dir}" in a pattern
// stands for the folder of a program, so that one run over a repository of
// applications searches each program's own copy library first
// ("{dir}/../cpy/*.cpy").
#ifndef MBRGRID_FILES_FOLDER_PATTERN_H_
#define MBRGRID_FILES_FOLDER_PATTERN_H_

#include <string>
#include <string_view>

namespace mbrgrid {

inline constexpr std::string_view kFolderMark = "{dir}";

// True when `pattern` holds "{dir}".
bool is_folder_pattern(std::string_view pattern);

// The folder of the file at `path`: the path before its last "/" or "\",
// "/" for a file of the root, "." for a file of the current directory.
std::string program_folder(std::string_view path);

// `pattern` with every "{dir}" read as `folder`, "\" as "/", without "."
// components (but a leading one) and with each folder written out followed
// by ".." taken away, as "app/pay/cbl/../cpy/*.cpy" reads "app/pay/cpy/*.cpy":
// the paths found are those a user writes, the same for every program of
// one application.
std::string pattern_for_folder(std::string_view pattern, std::string_view folder);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_FOLDER_PATTERN_H_
