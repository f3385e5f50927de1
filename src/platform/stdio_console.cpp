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

  // When a write goes out of the stream's buffer.
  enum class Push {
    kAtOnce,
    kAtLineEnd,
    // Once the buffer is full: to a pipe or a file, many lines go out in one
    // write; a terminal still sees each line as it ends.
    kWhenFull,
  };

  // False when this write failed; then errno says why.
  bool write(std::string_view text, bool line_end, Push push = Push::kAtOnce) {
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
    const bool out_now =
        push == Push::kAtOnce || (line_end && (push == Push::kAtLineEnd || terminal_));
    if (out_now && std::fflush(file_) != 0) ok = false;
    if (!ok) gone_ = true;
    return ok;
  }

  void flush() {
    if (!gone_) std::fflush(file_);
  }

  bool gone() const { return gone_; }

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
    // The lines shown before, and an open progress line, go first, so the
    // two streams stay in step on a terminal and in a file that takes both.
    if (!shown_on_error_) out_.flush();
    err_.write(line, true);
  }
  void show_on_standard_error() override {
    out_.flush();
    shown_on_error_ = true;
  }
  // Held lines are the lines of files done on the workers, many a second:
  // to a pipe or a file they go out a buffer at a time, and all of them once
  // the hold ends.
  void hold_open_lines(bool hold) override {
    if (!hold && hold_) write_out({}, false, Stream::Push::kAtOnce);
    hold_ = hold;
  }
  bool shown_text_lost() const override { return shown_on_error_ ? err_.gone() : out_.gone(); }

 private:
  // A reader that went away (`mbrgrid ... | head`) ends the console, not the
  // run: the matrix is still written. One line says so where it still can.
  void write_out(std::string_view text, bool line_end) {
    write_out(text, line_end, hold_ ? Stream::Push::kWhenFull : Stream::Push::kAtOnce);
  }
  void write_out(std::string_view text, bool line_end, Stream::Push push) {
    if (shown_on_error_) {
      err_.write(text, line_end, push);
      return;
    }
    if (out_.write(text, line_end, push)) return;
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
