// Standard error as a terminal, for a line of progress redrawn in place: is
// it one, a monotonic clock to pace the drawing, and text written as it is,
// without a line end.
//
// Only the program uses the real one; tests give a run none, or a fake.
#ifndef MBRGRID_PLATFORM_STATUS_TERMINAL_H_
#define MBRGRID_PLATFORM_STATUS_TERMINAL_H_

#include <cstdint>
#include <string_view>

namespace mbrgrid {

class StatusTerminal {
 public:
  virtual ~StatusTerminal() = default;
  // True when standard error is a terminal (a console window on Windows).
  virtual bool is_terminal() = 0;
  // Milliseconds since some fixed moment; never goes back.
  virtual std::uint64_t now_ms() = 0;
  // Writes `text` to standard error as it is and flushes it.
  virtual void write(std::string_view text) = 0;
};

StatusTerminal& standard_status_terminal();

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_STATUS_TERMINAL_H_
