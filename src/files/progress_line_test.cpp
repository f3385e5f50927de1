#include "files/progress_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/capturing_console.h"
#include "support/fake_status_terminal.h"

namespace mbrgrid {
namespace {

std::size_t count_of(const std::string& text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

TEST(ProgressLineTest, AppearsAfterASecondThenAtMostTenTimesASecond) {
  FakeStatusTerminal terminal;
  ProgressLine progress(terminal);
  progress.set_files_found(300);
  // Within the first second nothing is drawn, however much happens.
  terminal.time_ms += 999;
  for (int i = 0; i < 5; ++i) progress.file_done();
  EXPECT_EQ(terminal.written, "");

  terminal.time_ms += 1;
  progress.add_bytes(2'345'678);
  EXPECT_EQ(terminal.screen(), "mbrgrid: 5 of 300 files read, 2.3 MB, 0:01");
  // Redrawn no sooner than 100 ms after the last drawing.
  std::size_t drawings = count_of(terminal.written, '\r');
  terminal.time_ms += 99;
  progress.file_done();
  EXPECT_EQ(count_of(terminal.written, '\r'), drawings);
  terminal.time_ms += 1;
  progress.file_done();
  EXPECT_EQ(count_of(terminal.written, '\r'), drawings + 1);
  EXPECT_EQ(terminal.screen(), "mbrgrid: 7 of 300 files read, 2.3 MB, 0:01");

  // A run of many files over two minutes draws the line ten times a second.
  terminal.time_ms += 100;
  drawings = count_of(terminal.written, '\r');
  for (int ms = 0; ms < 125'000; ms += 10) {
    terminal.time_ms += 10;
    progress.add_bytes(1000);
  }
  EXPECT_EQ(count_of(terminal.written, '\r') - drawings, 1250u);
  EXPECT_EQ(terminal.screen(), "mbrgrid: 7 of 300 files read, 14.8 MB, 2:06");
}

TEST(ProgressLineTest, ErasedBeforeEveryConsoleLineAndRedrawnLater) {
  FakeStatusTerminal terminal;
  ProgressLine progress(terminal);
  CapturingConsole inner;
  ProgressConsole console(inner, progress);
  progress.set_files_found(2);
  // Erasing a line that was never drawn writes nothing.
  console.show_line("first");
  EXPECT_EQ(terminal.written, "");

  terminal.time_ms += 2000;
  progress.file_done();
  ASSERT_EQ(terminal.screen(), "mbrgrid: 1 of 2 files read, 0.0 MB, 0:02");
  console.note("a note");
  EXPECT_EQ(terminal.screen(), "");
  EXPECT_EQ(inner.err, "mbrgrid: a note\n");
  console.show_line(" >>> a problem");
  EXPECT_EQ(inner.out, "first\n >>> a problem\n");

  terminal.time_ms += 100;
  progress.file_done();
  EXPECT_EQ(terminal.screen(), "mbrgrid: 2 of 2 files read, 0.0 MB, 0:02");
  progress.erase();
  EXPECT_EQ(terminal.screen(), "");
  // The cursor is back at the start of the line it cleared.
  EXPECT_EQ(terminal.written.back(), '\r');
}

}  // namespace
}  // namespace mbrgrid
