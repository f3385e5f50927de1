// The run from start to end: banner, command line, the two passes, the
// matrix, the closing line. The run ends in one way only: run_driver returns
// the exit status to main.
#ifndef MBRGRID_RUN_RUN_DRIVER_H_
#define MBRGRID_RUN_RUN_DRIVER_H_

#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/run_state.h"

namespace mbrgrid {

// Runs the tool over the command-line words after the program name.
int run_driver(RunState& state, Platform& platform, const std::vector<std::string>& arguments);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_RUN_DRIVER_H_
