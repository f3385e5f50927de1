// A note that lists names: its line counts them and shows the first few,
// as many as its kind's row of the note table says.
#ifndef MBRGRID_ANSWER_LISTED_NOTE_H_
#define MBRGRID_ANSWER_LISTED_NOTE_H_

#include <string>
#include <string_view>
#include <vector>

#include "scan/diagnostics.h"

namespace mbrgrid {

// The note of `items`, its line "N ONE|MANY: the first items and N more"
// (`one` and `many` begin after the count).
Diagnostic listed_note(NoteKind kind, std::vector<std::string> items, std::string_view one,
                       std::string_view many);

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_LISTED_NOTE_H_
