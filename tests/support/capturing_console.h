// A console that keeps what a run shows, for tests. Lines end with "\n".
#ifndef MBRGRID_TESTS_SUPPORT_CAPTURING_CONSOLE_H_
#define MBRGRID_TESTS_SUPPORT_CAPTURING_CONSOLE_H_

#include <string>
#include <string_view>

#include "platform/console.h"

namespace mbrgrid {

class CapturingConsole : public Console {
 public:
  void show(std::string_view text) override { out.append(text); }
  void end_line() override { out.push_back('\n'); }
  void warn(std::string_view line) override {
    err.append(line);
    err.push_back('\n');
  }

  std::string out;
  std::string err;
};

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_CAPTURING_CONSOLE_H_
