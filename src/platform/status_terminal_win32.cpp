/*
 * Serves the progress line on Windows through the console API, the system tick count and the C
 * runtime's stderr, with one shared object.
 */
#include "platform/windows_api.h"

#include <cstdio>

#include "platform/status_terminal.h"

namespace mbrgrid {

namespace {

class Win32StatusTerminal : public StatusTerminal {
 public:
  // A console answers GetConsoleMode; a file or a pipe does not.
  bool is_terminal() override {
    DWORD mode = 0;
    HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    // GetStdHandle gives null when there is no standard error and INVALID_HANDLE_VALUE when it
    // fails.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode);
  }
  std::uint64_t now_ms() override { return ::GetTickCount64(); }
  void write(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
};

}  // namespace

StatusTerminal& standard_status_terminal() {
  static Win32StatusTerminal terminal;
  return terminal;
}

}  // namespace mbrgrid
