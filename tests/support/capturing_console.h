// A console that keeps what a run shows, for tests. Lines end with "\n".
// Once shown on standard error, the shown lines join the notes in err.
#ifndef MBRGRID_TESTS_SUPPORT_CAPTURING_CONSOLE_H_
#define MBRGRID_TESTS_SUPPORT_CAPTURING_CONSOLE_H_

#include <string>
#include <string_view>

#include "platform/console.h"

namespace mbrgrid {

class CapturingConsole : public Console {
 public:
  void show(std::string_view text) override { shown().append(text); }
  void end_line() override { shown().push_back('\n'); }
  void warn(std::string_view line) override {
    err.append(line);
    err.push_back('\n');
  }

  void show_on_standard_error() override { shown_on_error = true; }
  bool shown_text_lost() const override { return lost; }

  std::string out;
  std::string err;
  bool shown_on_error = false;
  bool lost = false;  // what shown_text_lost tells

 private:
  std::string& shown() { return shown_on_error ? err : out; }
};

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_CAPTURING_CONSOLE_H_
