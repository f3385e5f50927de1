// The console over the C standard streams, the same on every platform: on
// Windows they stay in text mode, so every "\n" reaches the console as CR LF,
// the line end of that platform.
#include <cstdio>

#include "platform/console.h"

namespace mbrgrid {

namespace {

class StandardConsole : public Console {
 public:
  void show(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), shown_);
    open_line_ = true;
    // Progress should be seen as it happens: ">> NAME is processing." stands
    // on the screen while the file is scanned.
    std::fflush(shown_);
  }
  void end_line() override {
    std::fputc('\n', shown_);
    open_line_ = false;
    std::fflush(shown_);
  }
  void warn(std::string_view line) override {
    // An open progress line is shown first, so the two streams stay in step
    // on a terminal.
    if (open_line_) std::fflush(shown_);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  void show_on_standard_error() override {
    std::fflush(shown_);
    shown_ = stderr;
  }

 private:
  std::FILE* shown_ = stdout;
  bool open_line_ = false;
};

}  // namespace

Console& standard_console() {
  static StandardConsole console;
  return console;
}

}  // namespace mbrgrid
