/*
 * Serves the progress line on POSIX systems: a terminal check on the standard error descriptor, a
 * clock in milliseconds and writes flushed at once, through one shared object.
 */
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/status_terminal.h"

namespace mbrgrid {

namespace {

class PosixStatusTerminal : public StatusTerminal {
 public:
  bool is_terminal() override { return ::isatty(STDERR_FILENO) == 1; }
  std::uint64_t now_ms() override {
    // steady_clock, because the system clock can be set back.
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
  void write(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
};

}  // namespace

StatusTerminal& standard_status_terminal() {
  static PosixStatusTerminal terminal;
  return terminal;
}

}  // namespace mbrgrid
