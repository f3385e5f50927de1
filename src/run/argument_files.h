// Argument files: an argument "@FILE" stands for the arguments FILE holds,
// one a line, so that a team keeps a long command line (its copy libraries
// in their order) in its repository: mbrgrid @mbrgrid.args.
//
// A line ends with LF or CR LF and is one argument as it stands, spaces
// included; a line beginning with "#" is a comment. A line holding a NUL
// byte, which no argument of a program can hold, is refused with the file
// and the line named. An argument file may
// name others, to a depth of kMostArgumentFileDepth. After an argument "--"
// an "@" is an ordinary character, so that a pattern may begin with one; a
// lone "@" is always a word.
#ifndef MBRGRID_RUN_ARGUMENT_FILES_H_
#define MBRGRID_RUN_ARGUMENT_FILES_H_

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace mbrgrid {

// Argument files within argument files, the command line's own counted.
inline constexpr int kMostArgumentFileDepth = 8;

// The arguments with every argument file put in its place. False with
// *error naming the file when one cannot be read, holds a NUL, or files
// nest too deep. An argument file may be a FIFO or a pipe.
bool expand_argument_files(const std::vector<std::string>& arguments, FileSystem& files,
                           std::vector<std::string>* expanded, std::string* error);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_ARGUMENT_FILES_H_
