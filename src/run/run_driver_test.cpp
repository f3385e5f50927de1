#include "run/run_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capturing_console.h"
#include "support/fake_status_terminal.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

TEST(RunDriverTest, OnlyAQuietRunOnATerminalDrawsProgressAndErasesItAtTheEnd) {
  const struct {
    std::vector<std::string> arguments;
    bool terminal;
    bool drawn;
  } cases[] = {
      {{"-q", "s/*.cbl", "c/*.cpy"}, true, true},
      {{"-q", "s/*.cbl", "c/*.cpy"}, false, false},
      {{"s/*.cbl", "c/*.cpy"}, true, false},
  };
  for (const auto& c : cases) {
    CapturingConsole console;
    FixedClock clock("261222");
    MemoryFileSystem files;
    files.add_file("s/a.cbl", "       DATA DIVISION.\n       COPY M.\n");
    files.add_file("s/b.cbl", "");
    files.add_file("c/m.cpy", "");
    // Every reading of the clock is 0.4 s later: a long run.
    FakeStatusTerminal terminal;
    terminal.terminal = c.terminal;
    terminal.step_ms = 400;
    Platform platform{console, clock, files, &terminal};
    EXPECT_EQ(run_driver(platform, c.arguments), kExitComplete);
    EXPECT_EQ(terminal.written.find("mbrgrid: ") != std::string::npos, c.drawn);
    EXPECT_EQ(terminal.screen(), "");
    EXPECT_TRUE(files.has_file("s/261222.MUG"));
    if (c.drawn) {
      // No banner and no file lines: the closing line alone.
      EXPECT_EQ(console.out, ">>>>> Output File Name :s/261222.MUG" + std::string(20, ' ') + "\n");
    }
  }
}

}  // namespace
}  // namespace mbrgrid
