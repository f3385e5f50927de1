// A console that passes everything on to another and keeps what a run said
// that its answer cannot show: every note of our own, and every shown line
// other than a progress line of a file read to its end (a file that did not
// open, a full member table). The html page lists them.
#ifndef MBRGRID_RUN_NOTE_GATHERING_CONSOLE_H_
#define MBRGRID_RUN_NOTE_GATHERING_CONSOLE_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace mbrgrid {

class NoteGatheringConsole : public Console {
 public:
  explicit NoteGatheringConsole(Console& inner) : inner_(inner) {}

  void show(std::string_view text) override;
  void end_line() override;
  void warn(std::string_view line) override;
  void show_on_standard_error() override { inner_.show_on_standard_error(); }
  void hold_open_lines(bool hold) override { inner_.hold_open_lines(hold); }

  // In the order said: notes without the tool's prefix, shown lines without
  // their trailing spaces.
  const std::vector<std::string>& gathered() const { return gathered_; }

 private:
  Console& inner_;
  std::string line_;  // the shown line so far
  std::vector<std::string> gathered_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_NOTE_GATHERING_CONSOLE_H_
