/*
 * Runs small sets of programs and copy-member files, written as text, through
 * prepare_answer_for_test and compares the notes made from the answer. The table of cases checks
 * the wording and order of the notes. The last test checks what the wording cannot show: the kind
 * of a note and the names that a shortened line leaves out. Tables are built anew for each answer,
 * so no member or file carries over from one case to the next.
 */
#include "answer/usage_notes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/answer_for_test.h"
#include "support/capturing_console.h"

namespace mbrgrid {
namespace {

std::vector<std::string> texts(const std::vector<Diagnostic>& notes) {
  std::vector<std::string> lines;
  for (const Diagnostic& note : notes) lines.push_back(note.text);
  return lines;
}

// One program that copies M101 to M112. Counting from 100 keeps the numbers three digits wide, so
// the names sort as text in the order of their numbers. Twelve is two more than a line shows,
// hence "and 2 more".
std::string twelve_members() {
  std::string programs = "PGA.CBL:";
  for (int i = 1; i <= 12; ++i) programs += " M" + std::to_string(100 + i);
  return programs;
}

TEST(UsageNotesTest, NamesMissingMembersAndUnusedCopyFiles) {
  const struct {
    std::string_view what;
    std::string programs;
    std::string_view copies;
    std::vector<std::string> uncounted;
    std::vector<std::string> notes;
    // Last and with a default, so that a case without system members can leave it out.
    std::vector<std::string> system = {};
  } cases[] = {
      {"a member without its file, a file no program reaches",
       // A COPY whose name stood on the next line is no member.
       "PGA.CBL: SQLCA CPYA _",
       "CPYA.CPY:; OLDREC.CPY: SQLCA",
       {},
       {"1 member is copied but not among the copy-member files read: SQLCA",
        "1 copy-member file is used by no program: OLDREC.CPY"}},
      {"nothing to say when every member has its file", "PGA.CBL: CPYA", "CPYA.CPY:", {}, {}},
      {"long lists show the first ten and a count",
       twelve_members(),
       "",
       {},
       {"12 members are copied but not among the copy-member files read: M101, M102, M103, "
        "M104, M105, M106, M107, M108, M109, M110 and 2 more"}},
      {"a second file of a used name is not called unused", "PGA.CBL: X", "X.CPY:; X.COP:", {}, {}},
      {"files in row order",
       "PGA.CBL:",
       "ZZ.CPY:; AA.CPY:",
       {},
       {"2 copy-member files are used by no program: AA.CPY, ZZ.CPY"}},
      {"a file a statement not counted may use",
       "PGA.CBL:",
       "SQLCA.CPY:; OLD.CPY:",
       {"SQLCA"},
       {"1 copy-member file is used by no program: OLD.CPY"}},
      {"members the system provides are not missing; the others are",
       "PGA.CBL: DFHAID DFHEIBLK SQLCA",
       "",
       {},
       {"1 member is copied but not among the copy-member files read: DFHEIBLK"},
       {"DFHAID", "SQLCA"}},
      {"only the columns' members, not those no program reaches",
       "PGA.CBL:",
       "OLD.CPY: GONE",
       {},
       {"1 copy-member file is used by no program: OLD.CPY"}},
  };
  for (const auto& c : cases) {
    auto tables = std::make_unique<Tables>();
    CapturingConsole console;
    const Answer answer = prepare_answer_for_test(*tables, console, c.programs, c.copies);
    // Whole lists are compared, so an extra note or a changed order fails too, and an empty list
    // demands silence.
    EXPECT_EQ(texts(usage_notes(answer, c.uncounted, c.system)), c.notes) << c.what;
  }
}

TEST(UsageNotesTest, EachNoteCarriesItsWholeList) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  const Answer answer = prepare_answer_for_test(*tables, console, twelve_members(), "Z.CPY:");
  const std::vector<Diagnostic> notes = usage_notes(answer);
  // Stops the test here on another count, since the lines below index both notes.
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].kind, NoteKind::kMissingMembers);
  ASSERT_EQ(notes[0].names.size(), 12u);
  // M112 is beyond the ten names the text shows, so the list is not cut with it.
  EXPECT_EQ(notes[0].names.back(), "M112");
  EXPECT_EQ(notes[1].kind, NoteKind::kUnusedCopyFiles);
  EXPECT_EQ(notes[1].names, std::vector<std::string>{"Z.CPY"});
  // Missing members alone leave the run complete.
  EXPECT_EQ(implied_status(notes[0].kind), RunStatus::kComplete);
}

}  // namespace
}  // namespace mbrgrid
