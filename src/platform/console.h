// The console: the lines the run shows go to standard output exactly as
// defined, pieces written one after another; lines of our own (warnings,
// errors no one else defines) go to standard error, so standard output stays
// byte for byte as defined. When the output itself goes to standard output,
// the shown lines follow the notes to standard error.
#ifndef MBRGRID_PLATFORM_CONSOLE_H_
#define MBRGRID_PLATFORM_CONSOLE_H_

#include <string>
#include <string_view>

namespace mbrgrid {

// `text` with each control byte (below a space, and DEL) as "?": a name
// shown on a console line cannot end the line, forge another or act on a
// terminal (ESC [2J). Text without control bytes is returned as it is.
std::string printable_on_console(std::string_view text);

class Console {
 public:
  virtual ~Console() = default;

  // Shows a piece and leaves the line open for the next one.
  virtual void show(std::string_view text) = 0;
  // Ends the current line.
  virtual void end_line() = 0;
  // Writes one whole line of our own to standard error.
  virtual void warn(std::string_view line) = 0;
  // From now on shows its lines on standard error, unchanged, so that
  // standard output carries nothing but the output.
  virtual void show_on_standard_error() = 0;
  // While held, a line open for its next piece is not pushed out to the
  // screen before it ends: for lines shown only once their file is done, so
  // that a line costs one write however many pieces it has.
  virtual void hold_open_lines(bool /*hold*/) {}

  void show_line(std::string_view text) {
    show(text);
    end_line();
  }

  // Writes a note of our own to standard error: the message after the
  // tool's prefix.
  // A control byte inside the message (a pattern or a file name may hold
  // one) is shown as "?", so that every note stays one line of text.
  void note(std::string_view message) {
    warn(std::string(kMessagePrefix) + printable_on_console(message));
  }

  // True once a line shown could not be written: for the runs whose
  // answer is the shown text itself (the help, the version).
  virtual bool shown_text_lost() const { return false; }

  // Every line of our own begins with it.
  static constexpr std::string_view kMessagePrefix = "mbrgrid: ";
};

// The process's standard output and standard error. A stream that is a
// terminal shows control bytes in the text as "?"; a stream whose writing
// fails is written no more, and the run goes on without it.
Console& standard_console();

// Gives each of the standard streams that is closed a harmless device, so
// that no file the run opens takes its place and receives console lines.
// Called first thing by the program, before any file is opened.
void open_closed_standard_streams();

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_CONSOLE_H_
