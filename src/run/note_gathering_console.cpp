#include "run/note_gathering_console.h"

namespace mbrgrid {

namespace {

// How a progress line of a file read to its end closes.
constexpr std::string_view kProgressEnd = " << complete.";

}  // namespace

void NoteGatheringConsole::show(std::string_view text) {
  line_.append(text);
  inner_.show(text);
}

void NoteGatheringConsole::end_line() {
  inner_.end_line();
  while (!line_.empty() && line_.back() == ' ') line_.pop_back();
  const bool progress = line_.ends_with(kProgressEnd);
  if (!progress && !line_.empty()) gathered_.push_back(line_);
  line_.clear();
}

void NoteGatheringConsole::warn(std::string_view line) {
  inner_.warn(line);
  if (line.starts_with(kMessagePrefix)) gathered_.emplace_back(line.substr(kMessagePrefix.size()));
}

}  // namespace mbrgrid
