// The command line: the two patterns, the usage text, the output file name.
#ifndef MBRGRID_RUN_ARGUMENTS_H_
#define MBRGRID_RUN_ARGUMENTS_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/platform.h"
#include "run/run_state.h"

namespace mbrgrid {

// Reads the command-line words after the program name into command_text,
// source_pattern, copy_pattern and word_count. When the first word asks for
// help or is missing, shows the usage text, sets usage_shown to '1' and
// returns; otherwise forms output_file_name (reading the date when the name
// part begins with "*") and empties the tables.
void read_arguments(RunState& state, Platform& platform, const std::vector<std::string>& arguments);

// The words joined with single spaces, leading spaces removed.
std::string make_command_text(const std::vector<std::string>& arguments);

// Splits state.command_text at spaces (a tab belongs to a word; a run of
// spaces separates like one): the first word into source_pattern, the second
// into copy_pattern; a third is counted and ignored, and nothing after it is
// looked at. Missing words leave their pattern empty.
void split_command_text(RunState& state);

// True for a first word that asks for the usage text: none, "/?", "--help"
// or "-h".
bool asks_for_usage(std::string_view first_word);

// The seven lines of the usage text, each padded to its width with spaces.
void show_usage(Console& console);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_ARGUMENTS_H_
