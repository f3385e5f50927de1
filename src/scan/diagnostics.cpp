/*
 * Sends each reported note to the console, keeps it and raises the run's status; said_text later
 * rebuilds the shown line from what was kept.
 */
#include "scan/diagnostics.h"

#include <utility>

namespace mbrgrid {

std::string said_text(const Diagnostic& note) {
  if (is_shown_line(note.kind)) {
    std::string line = note.line_before + note.text;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
  return printable_on_console(note.text);
}

void Diagnostics::report(Diagnostic note) {
  if (is_shown_line(note.kind)) {
    note.line_before = std::move(open_line_);
    open_line_.clear();
    console_.show_line(note.text);
  } else {
    console_.note(note.text);
  }
  const RunStatus implied = implied_status(note.kind);
  // RunStatus is declared from best to worst, so a milder note never lowers it.
  if (implied > status_) status_ = implied;
  notes_.push_back(std::move(note));
}

}  // namespace mbrgrid
