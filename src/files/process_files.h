// The processing loop: the program pass over the source pattern, the copy
// pass over the copy pattern, then the reach marking, the matrix stage and
// the writing of the matrix file.
#ifndef MBRGRID_FILES_PROCESS_FILES_H_
#define MBRGRID_FILES_PROCESS_FILES_H_

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "run/run_state.h"

namespace mbrgrid {

enum class ProcessOutcome {
  kCompleted,     // the matrix file is written
  kEndedEarly,    // a pass found no file; the run ends without a matrix
  kOutputFailed,  // the matrix file could not be written
};

ProcessOutcome process_files(RunState& state, Platform& platform);

// Asks the search for the next name of the current pass and acts on its
// status. Returns false when the run must end at once (its line is shown).
bool next_file_name(RunState& state, Platform& platform);

// The name as the progress lines show it: padded to 32 characters, then one
// space; a longer name whole, then one space.
std::string console_name_field(std::string_view name);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_PROCESS_FILES_H_
