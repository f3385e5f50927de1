// Everything after the passes: the answer built from the tables, written in
// its format, then the usage notes.
#ifndef MBRGRID_RUN_WRITE_ANSWER_H_
#define MBRGRID_RUN_WRITE_ANSWER_H_

#include <string>
#include <vector>

#include "answer/change_match.h"
#include "files/process_files.h"
#include "platform/platform.h"
#include "run/answer_target.h"
#include "run/options.h"
#include "scan/tables.h"
#include "writers/output_writer.h"

namespace mbrgrid {

// Needs the tables as the passes left them, what they found beside, and the
// run's diagnostics, which get the notes made here. The writer of the format
// is given the answer and the run's report (RunReport), built here once. A
// --member name that names no column gets a note and changes nothing else.
// False when the answer could not be written; a note has said why.
//
// With `changes` (null when the run is not asked about changes) the answer
// is the programs those changes lead to: the list, or the other formats
// restricted to them; the notes on the changes are reported. With `pieces`,
// it is told of each piece of the output written.
bool write_answer(const Tables& tables, const Options& options, const AnswerTarget& target,
                  Platform& platform, const ProcessReport& report, Diagnostics& diagnostics,
                  const std::vector<ChangedPath>* changes = nullptr,
                  OutputPieces* pieces = nullptr);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_WRITE_ANSWER_H_
