/*
 * Drives a RecordedConsole over a console that logs its calls as text, then replays the record
 * into a second log and compares. The replay tests share the run in make_calls(), so a change
 * there changes the logs they expect and where the cuts of the damaged record fall. The size limit
 * is tested with a run of its own.
 */
#include "run/recorded_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mbrgrid {
namespace {

// Every call made on it, in order, as text.
class CallLog : public Console {
 public:
  void show(std::string_view text) override { log += "S(" + std::string(text) + ")"; }
  void end_line() override { log += "E"; }
  void warn(std::string_view line) override { log += "W(" + std::string(line) + ")"; }
  void show_on_standard_error() override { log += "O"; }
  void hold_open_lines(bool hold) override { log += hold ? "H" : "R"; }
  std::string log;
};

// A run's calls on a recorded console, the output's pieces among them.
void make_calls(RecordedConsole& console) {
  // Must reach the inner console and yet be missing from the record.
  console.show("before start");
  console.start();
  console.show_on_standard_error();
  console.hold_open_lines(true);
  console.show(">> A");
  // The length 3 is given because a plain literal would end at its zero byte; texts are kept by
  // length, whatever bytes they hold.
  console.show(std::string("\0\n\x7f", 3));
  console.end_line();
  console.hold_open_lines(false);
  console.piece("row 1\r\n");
  console.warn("mbrgrid: a note");
  console.piece("row 2\r\n");
  // An empty text is still a call: its letter and a length of 0 are kept.
  console.show("");
  console.end_line();
}

TEST(RecordedConsoleTest, ReplayMakesTheCallsSinceStartWithTheOutputInItsPlace) {
  CallLog first;
  RecordedConsole recorded(first);
  make_calls(recorded);
  ASSERT_TRUE(recorded.whole());
  // No X appears here, since pieces are recorded but not passed to the inner console.
  EXPECT_EQ(first.log, "S(before start)OHS(>> A)S(" + std::string("\0\n\x7f", 3) +
                           ")ERW(mbrgrid: a note)S()E");

  CallLog again;
  ASSERT_TRUE(replay_console_calls(recorded.calls(), again, [&](std::string_view piece) {
    again.log += "X(" + std::string(piece) + ")";
    return true;
  }));
  EXPECT_EQ(again.log, "OHS(>> A)S(" + std::string("\0\n\x7f", 3) +
                           ")ERX(row 1\r\n)W(mbrgrid: a note)X(row 2\r\n)S()E");
}

TEST(RecordedConsoleTest, AnOutputThatCannotBeWrittenEndsTheReplayAfterItsLastPiece) {
  CallLog first;
  RecordedConsole recorded(first);
  make_calls(recorded);
  CallLog again;
  int pieces = 0;
  ASSERT_TRUE(replay_console_calls(recorded.calls(), again, [&](std::string_view) {
    ++pieces;
    return false;
  }));
  // The second piece is not tried; the note between the two is made, what
  // follows the last is not.
  EXPECT_EQ(pieces, 1);
  EXPECT_EQ(again.log, "OHS(>> A)S(" + std::string("\0\n\x7f", 3) + ")ERW(mbrgrid: a note)");
}

TEST(RecordedConsoleTest, ADamagedRecordMakesNoCall) {
  CallLog first;
  RecordedConsole recorded(first);
  make_calls(recorded);
  const std::string calls = recorded.calls();
  // The record begins with O, H and S: a cut at 2 leaves two whole calls, a cut at 3 leaves an S
  // without its length, which is refused.
  for (std::size_t cut = 1; cut < calls.size(); ++cut) {
    const std::string damaged = calls.substr(0, cut);
    CallLog again;
    const bool replayed =
        replay_console_calls(damaged, again, [](std::string_view) { return true; });
    // A cut between two calls leaves a shorter record, replayed whole.
    if (!replayed) {
      EXPECT_EQ(again.log, "") << cut;
    }
  }
  CallLog again;
  EXPECT_FALSE(replay_console_calls("?", again, [](std::string_view) { return true; }));
  EXPECT_EQ(again.log, "");
}

TEST(RecordedConsoleTest, AnOutputTooLargeToKeepGivesTheRecordUp) {
  CallLog first;
  RecordedConsole recorded(first);
  recorded.start();
  recorded.show("line");
  // Exactly the limit is still kept; the one byte after it gives the record up.
  recorded.piece(std::string(RecordedConsole::kMostOutput, 'x'));
  EXPECT_TRUE(recorded.whole());
  recorded.piece("y");
  EXPECT_FALSE(recorded.whole());
  // With the record given up, calls still reach the inner console.
  recorded.show("more");
  EXPECT_EQ(first.log, "S(line)S(more)");
}

}  // namespace
}  // namespace mbrgrid
