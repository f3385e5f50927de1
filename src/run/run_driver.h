// The run from start to end: the command line, the banner, the two passes,
// the reach marking and the matrix, the output, the closing line. Every file
// is owned by the stage that opened it and closed when that stage is done, so
// the run ends by returning its exit status to main, with nothing left open.
#ifndef MBRGRID_RUN_RUN_DRIVER_H_
#define MBRGRID_RUN_RUN_DRIVER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "scan/diagnostics.h"

namespace mbrgrid {

// Exit statuses.
inline constexpr int kExitComplete = 0;    // output complete, or usage or version shown
inline constexpr int kExitNoOutput = 1;    // nothing written, or a wrong command line
inline constexpr int kExitIncomplete = 2;  // written, but something could not be read or held

// The exit status of a run that ends with `status`.
int exit_status(RunStatus status);

// Runs the tool over the command-line arguments after the program name and
// returns the exit status.
int run_driver(Platform& platform, const std::vector<std::string>& arguments);

void show_banner(Console& console);
void show_output_file_name(std::string_view output_file_name, Console& console);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_RUN_DRIVER_H_
