// The run from start to end: banner, command line, the two passes, the
// matrix, the closing line. The run ends in one way only, end_run, whose
// status run_driver returns to main.
#ifndef MBRGRID_RUN_RUN_DRIVER_H_
#define MBRGRID_RUN_RUN_DRIVER_H_

#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/run_state.h"

namespace mbrgrid {

// Runs the tool over the command-line words after the program name and
// returns the exit status: 0, or 1 when the matrix file could not be written.
int run_driver(RunState& state, Platform& platform, const std::vector<std::string>& arguments);

void show_banner(Console& console);
void show_output_file_name(const RunState& state, Console& console);

// Closes whatever file is still open and gives the exit status back. An
// output file still open is incomplete: it is removed, and the previous
// matrix stays as it was.
int end_run(Platform& platform, int status);
void close_open_files(Platform& platform);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_RUN_DRIVER_H_
