// The completion of the command line for bash, made from the option table:
// the options, the names --format takes, file names for the patterns, for
// @FILE and for the options whose value is a file or a pattern.
#ifndef MBRGRID_RUN_COMPLETION_SCRIPT_H_
#define MBRGRID_RUN_COMPLETION_SCRIPT_H_

#include <string>

namespace mbrgrid {

// The script, which defines the function _mbrgrid and makes it complete
// the command mbrgrid.
std::string bash_completion_script();

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_COMPLETION_SCRIPT_H_
