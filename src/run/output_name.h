// The name of the matrix file, formed from the source pattern.
#ifndef MBRGRID_RUN_OUTPUT_NAME_H_
#define MBRGRID_RUN_OUTPUT_NAME_H_

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace mbrgrid {

// The directory part of `source_pattern` (up to and including its last ":",
// "\" or "/", and up to its first "**" component when it has one), then the
// base, then ".MUG". The base is the name part up to
// its first "." or "*", or the date yymmdd from `clock` when the name part
// begins with "*". Nothing is cut, whatever the length; a space is a
// character like any other.
std::string make_output_file_name(std::string_view source_pattern, Clock& clock);

// The path the file is created at: the name with every "\" read as "/".
std::string output_file_path(std::string_view output_file_name);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_OUTPUT_NAME_H_
