/*
 * Checks how Diagnostics routes a message to the console, what it keeps as a note and which run
 * status follows. Each test builds a Diagnostics over a CapturingConsole, feeds it through
 * report(), show() or end_line(), then compares the captured out and err text, the kept notes or
 * status() with literal expectations. The console and the notes are checked separately because
 * their texts can differ, in a prefix or in trailing spaces.
 */
#include "scan/diagnostics.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capturing_console.h"

namespace mbrgrid {
namespace {

TEST(DiagnosticsTest, ANoteIsShownAsTheConsoleShowsItAndKept) {
  // The first two rows go to err behind "mbrgrid: ", with a line end inside the text turned into
  // "?" so that the note stays on one line. The kOpenFailed row goes to out with no prefix, its
  // leading space kept. `said` is the text without prefix or final line end.
  const struct {
    std::string_view what;
    NoteKind kind;
    std::string text;
    std::string out;
    std::string err;
    std::string said;
  } cases[] = {
      {"a note of our own", NoteKind::kPassedOver, "passed over 1 file", "",
       "mbrgrid: passed over 1 file\n", "passed over 1 file"},
      {"a line end in a note", NoteKind::kWordFoundNothing, "no program file matches a\nb", "",
       "mbrgrid: no program file matches a?b\n", "no program file matches a?b"},
      {"a line of the run's own", NoteKind::kOpenFailed, " >>> Terget File(X  ) is not OPEN (35)-",
       " >>> Terget File(X  ) is not OPEN (35)-\n", "", " >>> Terget File(X  ) is not OPEN (35)-"},
  };
  for (const auto& c : cases) {
    CapturingConsole console;
    Diagnostics diagnostics(console);
    diagnostics.report(Diagnostic(c.kind, c.text, "X", 7));
    EXPECT_EQ(console.out, c.out) << c.what;
    EXPECT_EQ(console.err, c.err) << c.what;
    // An ASSERT, since the lines below index the first note.
    ASSERT_EQ(diagnostics.notes().size(), 1u) << c.what;
    EXPECT_EQ(diagnostics.notes()[0].file, "X") << c.what;
    EXPECT_EQ(diagnostics.notes()[0].line, 7u) << c.what;
    EXPECT_EQ(said_text(diagnostics.notes()[0]), c.said) << c.what;
  }
}

TEST(DiagnosticsTest, ALineOfTheRunsOwnContinuesTheLineAFileOpened) {
  CapturingConsole console;
  Diagnostics diagnostics(console);
  // show() leaves the line open, so the next report() completes it: the first note's text then
  // starts with ">> A.CBL".
  diagnostics.show(">> A.CBL ");
  diagnostics.show("  is processing.");
  diagnostics.report(Diagnostic(NoteKind::kMemberTableFull, ">>>>> Internal Table Overflow  "));
  // The line is ended: a later line begins its own.
  diagnostics.report(Diagnostic(NoteKind::kMemberTableFull, ">>>>> Internal Table Overflow"));
  diagnostics.show(">> B.CBL   is processing.");
  diagnostics.end_line(" << complete.");
  diagnostics.report(Diagnostic(NoteKind::kOpenFailed, " >>> Terget File(C) is not OPEN (35)-"));
  EXPECT_EQ(console.out,
            ">> A.CBL   is processing.>>>>> Internal Table Overflow  \n"
            ">>>>> Internal Table Overflow\n"
            ">> B.CBL   is processing. << complete.\n"
            " >>> Terget File(C) is not OPEN (35)-\n");
  // Three reports give three notes; show() and end_line() add none. The first note loses the two
  // trailing spaces that the console output keeps.
  ASSERT_EQ(diagnostics.notes().size(), 3u);
  EXPECT_EQ(said_text(diagnostics.notes()[0]),
            ">> A.CBL   is processing.>>>>> Internal Table Overflow");
  EXPECT_EQ(said_text(diagnostics.notes()[1]), ">>>>> Internal Table Overflow");
  EXPECT_EQ(said_text(diagnostics.notes()[2]), " >>> Terget File(C) is not OPEN (35)-");
}

TEST(DiagnosticsTest, TheRunEndsWithTheWorstStatusItsNotesImply) {
  // The worst note decides, not the first: kOpenFailed alone gives kIncomplete, but with the two
  // kinds after it the run ends as kNoOutput.
  const struct {
    std::vector<NoteKind> kinds;
    RunStatus status;
  } cases[] = {
      {{}, RunStatus::kComplete},
      {{NoteKind::kRecursiveCopy, NoteKind::kUncountedOtherCase, NoteKind::kMissingMembers,
        NoteKind::kHeadingCut, NoteKind::kPassedOver},
       RunStatus::kComplete},
      {{NoteKind::kPassedOver, NoteKind::kReadFailed}, RunStatus::kIncomplete},
      {{NoteKind::kHeldMore}, RunStatus::kIncomplete},
      {{NoteKind::kFileTableFull}, RunStatus::kIncomplete},
      {{NoteKind::kMemberTableFull}, RunStatus::kIncomplete},
      {{NoteKind::kOpenFailed}, RunStatus::kIncomplete},
      {{NoteKind::kOptionFoundNothing}, RunStatus::kIncomplete},
      {{NoteKind::kOpenFailed, NoteKind::kCannotWrite, NoteKind::kUnknownMember},
       RunStatus::kNoOutput},
      {{NoteKind::kNotFound, NoteKind::kWordFoundNothing}, RunStatus::kNoOutput},
  };
  for (const auto& c : cases) {
    CapturingConsole console;
    Diagnostics diagnostics(console);
    for (NoteKind kind : c.kinds) diagnostics.report(Diagnostic(kind, "x"));
    EXPECT_EQ(diagnostics.status(), c.status) << c.kinds.size();
  }
}

}  // namespace
}  // namespace mbrgrid
