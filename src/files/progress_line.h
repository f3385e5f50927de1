// The progress line of a quiet run on a terminal: files read of files found,
// megabytes read and the time the run has taken, on standard error. It first
// appears once the run has lasted a second, is redrawn in place at most ten
// times a second, and is erased before anything else is shown and at the end.
#ifndef MBRGRID_FILES_PROGRESS_LINE_H_
#define MBRGRID_FILES_PROGRESS_LINE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/status_terminal.h"

namespace mbrgrid {

class ProgressLine {
 public:
  // The run's time counts from here.
  explicit ProgressLine(StatusTerminal& terminal);

  void set_files_found(std::size_t count);
  // A file is done, read or not; the line is redrawn when due.
  void file_done();
  void add_bytes(std::uint64_t count);
  // Clears the line from the terminal, if it stands there; the next redraw
  // brings it back.
  void erase();

  // The text of the line.
  std::string text(std::uint64_t now_ms) const;

 private:
  void redraw_when_due();

  StatusTerminal& terminal_;
  std::uint64_t start_ms_;
  std::uint64_t drawn_ms_ = 0;  // when it was drawn last
  bool ever_drawn_ = false;
  std::size_t shown_width_ = 0;  // characters on the terminal now; 0: none
  std::size_t files_found_ = 0;
  std::size_t files_done_ = 0;
  std::uint64_t bytes_ = 0;
};

// A console that erases the progress line before it shows anything, so that
// no line is written behind it.
class ProgressConsole : public Console {
 public:
  ProgressConsole(Console& console, ProgressLine& line) : console_(console), line_(line) {}
  void show(std::string_view text) override {
    line_.erase();
    console_.show(text);
  }
  void end_line() override {
    line_.erase();
    console_.end_line();
  }
  void warn(std::string_view line) override {
    line_.erase();
    console_.warn(line);
  }
  void show_on_standard_error() override { console_.show_on_standard_error(); }
  void hold_open_lines(bool hold) override { console_.hold_open_lines(hold); }
  bool shown_text_lost() const override { return console_.shown_text_lost(); }

 private:
  Console& console_;
  ProgressLine& line_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_PROGRESS_LINE_H_
