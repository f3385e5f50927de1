// The usage text: the seven lines of the command format, then the options
// and the exit statuses.
#ifndef MBRGRID_RUN_USAGE_H_
#define MBRGRID_RUN_USAGE_H_

#include <string>
#include <vector>

#include "platform/console.h"

namespace mbrgrid {

// The seven lines of the usage text, each padded to its width with spaces,
// as console lines.
void show_usage(Console& console);

// The options, the exit statuses and the name of the output file, as lines
// of our own.
std::vector<std::string> option_help_lines();

// The option help on standard error: it follows the usage text of a run
// without words or with "/?".
void show_option_help(Console& console);

// The usage text and the option help, all of it on standard output: what
// --help shows.
void show_help(Console& console);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_USAGE_H_
