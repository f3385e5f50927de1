// A console that passes the shown lines on to another at once and holds the
// lines of our own until asked for them: a quiet run says nothing when it is
// complete, and everything it noted when it is not.
#ifndef MBRGRID_RUN_HELD_NOTES_CONSOLE_H_
#define MBRGRID_RUN_HELD_NOTES_CONSOLE_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace mbrgrid {

class HeldNotesConsole : public Console {
 public:
  explicit HeldNotesConsole(Console& inner) : inner_(inner) {}

  void show(std::string_view text) override { inner_.show(text); }
  void end_line() override { inner_.end_line(); }
  void warn(std::string_view line) override { held_.emplace_back(line); }
  void show_on_standard_error() override { inner_.show_on_standard_error(); }
  void hold_open_lines(bool hold) override { inner_.hold_open_lines(hold); }
  bool shown_text_lost() const override { return inner_.shown_text_lost(); }

  // Passes the held lines on, in the order they came, and holds no more.
  void show_held_notes() {
    for (const std::string& line : held_) inner_.warn(line);
    held_.clear();
  }

 private:
  Console& inner_;
  std::vector<std::string> held_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_HELD_NOTES_CONSOLE_H_
