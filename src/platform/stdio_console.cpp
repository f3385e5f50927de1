// The console over the C standard streams, the same on every platform: on
// Windows they stay in text mode, so every "\n" reaches the console as CR LF,
// the line end of that platform.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/standard_streams.h"

namespace mbrgrid {

namespace {

// One standard stream: shown as it is to a pipe or a file, which scripts
// read byte for byte; on a terminal, control bytes (a name holding ESC [2J)
// become "?" so that they cannot act on the screen. A stream whose reader
// went away is written no more.
class Stream {
 public:
  explicit Stream(std::FILE* file) : file_(file), terminal_(stream_is_terminal(file)) {
    // Buffered, and pushed out by each write below when it must be: a line
    // goes out in one piece, standard error's too.
    std::setvbuf(file_, nullptr, _IOFBF, kBufferSize);
  }

  // False when this write failed; then errno says why. With `push` false
  // the text may wait in the stream's buffer.
  bool write(std::string_view text, bool line_end, bool push = true) {
    if (gone_) return true;
    bool ok = true;
    if (terminal_) {
      std::string shown(text);
      for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
      }
      ok = put(shown);
    } else {
      ok = put(text);
    }
    if (ok && line_end) ok = std::fputc('\n', file_) != EOF;
    // Progress should be seen as it happens: ">> NAME is processing." stands
    // on the screen while the file is scanned.
    if ((push || line_end) && std::fflush(file_) != 0) ok = false;
    if (!ok) gone_ = true;
    return ok;
  }

  void flush() {
    if (!gone_) std::fflush(file_);
  }

 private:
  bool put(std::string_view text) {
    if (text.empty()) return true;
    return std::fwrite(text.data(), 1, text.size(), file_) == text.size();
  }

  static constexpr std::size_t kBufferSize = 16 * 1024;

  std::FILE* file_;
  bool terminal_;
  bool gone_ = false;
};

class StandardConsole : public Console {
 public:
  void show(std::string_view text) override {
    write_out(text, false);
    open_line_ = true;
  }
  void end_line() override {
    write_out({}, true);
    open_line_ = false;
  }
  void warn(std::string_view line) override {
    // An open progress line is shown first, so the two streams stay in step
    // on a terminal.
    if (open_line_ && !shown_on_error_) out_.flush();
    err_.write(line, true);
  }
  void show_on_standard_error() override {
    out_.flush();
    shown_on_error_ = true;
  }
  void hold_open_lines(bool hold) override { hold_ = hold; }

 private:
  // A reader that went away (`mbrgrid ... | head`) ends the console, not the
  // run: the matrix is still written. One line says so where it still can.
  void write_out(std::string_view text, bool line_end) {
    if (shown_on_error_) {
      err_.write(text, line_end, !hold_);
      return;
    }
    if (out_.write(text, line_end, !hold_)) return;
    err_.write(std::string(kMessagePrefix) + "standard output went away (" +
                   std::string(std::strerror(errno)) + "); the run goes on without it",
               true);
  }

  Stream out_{stdout};
  Stream err_{stderr};
  // Shown lines go to standard error: the output itself is on standard output.
  bool shown_on_error_ = false;
  bool hold_ = false;
  bool open_line_ = false;
};

}  // namespace

Console& standard_console() {
  static StandardConsole console;
  return console;
}

}  // namespace mbrgrid
