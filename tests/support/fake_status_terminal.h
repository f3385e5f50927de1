// A terminal for the progress line, for tests: its clock moves when a test
// moves it, or by a step at every reading, and it keeps what is written.
#ifndef MBRGRID_TESTS_SUPPORT_FAKE_STATUS_TERMINAL_H_
#define MBRGRID_TESTS_SUPPORT_FAKE_STATUS_TERMINAL_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status_terminal.h"

namespace mbrgrid {

class FakeStatusTerminal : public StatusTerminal {
 public:
  bool is_terminal() override { return terminal; }
  std::uint64_t now_ms() override {
    std::uint64_t now = time_ms;
    time_ms += step_ms;
    return now;
  }
  void write(std::string_view text) override { written.append(text); }

  // What stands on the line now: what was written, each "\r" going back to
  // its start.
  std::string screen() const {
    std::string line;
    std::size_t column = 0;
    for (char c : written) {
      if (c == '\r') {
        column = 0;
        continue;
      }
      if (column < line.size()) {
        line[column] = c;
      } else {
        line.push_back(c);
      }
      ++column;
    }
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }

  bool terminal = true;
  std::uint64_t time_ms = 5000;
  std::uint64_t step_ms = 0;
  std::string written;
};

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_FAKE_STATUS_TERMINAL_H_
