/*
 * Checks reach marking from scan to console: short texts describe program and copy-member files,
 * the tables are filled from them, and the marks and error text are compared with what is
 * expected. The table-driven tests go through marks_after, which also gathers the names of the
 * cycle notes. The chain, ring and layer tests call the scan and marking helpers directly and look
 * at the marks entry by entry. Error text is compared whole, so a case that shares a fixture with
 * others needs a fresh console before its scan.
 */
#include "scan/reach_marking.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/capturing_console.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

// GoogleTest builds a new fixture for each TEST_F, so only the cases looped over inside one test
// share these tables, this console and these cycles.
class ReachMarkingTest : public ::testing::Test {
 protected:
  // Scans the two passes and marks; returns the marks in table order.
  std::string marks_after(std::string_view programs, std::string_view copies,
                          std::vector<std::string> libraries = {}) {
    scan_for_test(*tables_, console_, programs, copies, std::move(libraries));
    Diagnostics diagnostics(console_);
    // The marks own their bytes and keep no reference to the resolved member files, which are
    // needed only while this statement runs.
    const ReachMarks marks =
        mark_reached_members(*tables_, resolve_member_files(*tables_), diagnostics);
    // The fixture outlives a case, so names left from the case before would show up in
    // cycle_lines.
    cycles_.clear();
    for (const Diagnostic& note : diagnostics.notes()) {
      EXPECT_EQ(note.kind, NoteKind::kRecursiveCopy);
      cycles_.push_back(note.names);
    }
    return reach_marks_for_test(*tables_, &marks);
  }

  // The note lines the gathered cycles make.
  std::string cycle_lines() const {
    // Built from the names alone, not from the printed text, so comparing it with the console
    // shows that a note's names and its line agree. The names A, B, A give "mbrgrid: recursive
    // COPY: A -> B -> A".
    std::string lines;
    for (const std::vector<std::string>& names : cycles_) {
      lines += "mbrgrid: recursive COPY: ";
      for (std::size_t i = 0; i < names.size(); ++i) lines += (i > 0 ? " -> " : "") + names[i];
      lines += "\n";
    }
    return lines;
  }

  std::unique_ptr<Tables> tables_ = std::make_unique<Tables>();
  CapturingConsole console_;
  std::vector<std::vector<std::string>> cycles_;
};

// One case in the notation of the test helpers: files are parted by semicolons, members by spaces,
// and @L2 puts a file or a COPY in library L2. An underscore is a blank name, and three dots mean
// the scan stopped there. In `marks` a star follows each entry that is reached.
struct MarkCase {
  std::string_view what;
  std::string_view programs;
  std::string_view copies;
  std::string_view marks;
};

// A qualifier applies to its own COPY and is not handed down. With A@L2, the file A.CPY@L2 is
// entered, but its plain B leads to B.CPY@L1, first in the search order, so C is marked and D is
// not. Written as B@L2, it marks D and leaves C blank.
TEST_F(ReachMarkingTest, ACopyOfALibraryFindsTheLibrarysFileFirst) {
  const MarkCase cases[] = {
      {"OF L2 finds the file of L2, and the members it copies", "P.CBL: ALTLB@L2",
       "ALTLB.CPY@L1:; ALTLB.CPY@L2: INNER; INNER.CPY@L2:",
       "P.CBL: ALTLB@L2*; ALTLB.CPY@L1:; ALTLB.CPY@L2: INNER*; INNER.CPY@L2:"},
      {"without a library the first file of the name", "P.CBL: ALTLB",
       "ALTLB.CPY@L1:; ALTLB.CPY@L2: INNER; INNER.CPY@L2:",
       "P.CBL: ALTLB*; ALTLB.CPY@L1:; ALTLB.CPY@L2: INNER; INNER.CPY@L2:"},
      {"a library without the member: the first file of the name", "P.CBL: X@L2",
       "X.CPY@L1: Y; Y.CPY@L1:; Z.CPY@L2:", "P.CBL: X@L2*; X.CPY@L1: Y*; Y.CPY@L1:; Z.CPY@L2:"},
      {"a library not declared: the first file of the name", "P.CBL: X@L9",
       "X.CPY@L1: Y; X.CPY@L2: Z", "P.CBL: X@L9*; X.CPY@L1: Y*; X.CPY@L2: Z"},
      {"a file no library found is in none", "P.CBL: X@L1", "X.CPY: Y; X.CPY@L1: Z",
       "P.CBL: X@L1*; X.CPY: Y; X.CPY@L1: Z*"},
      {"the members of a library's file are looked for in the search order", "P.CBL: A@L2",
       "A.CPY@L1:; B.CPY@L1: C; A.CPY@L2: B; B.CPY@L2: D",
       "P.CBL: A@L2*; A.CPY@L1:; B.CPY@L1: C*; A.CPY@L2: B*; B.CPY@L2: D"},
      {"unless they are qualified too", "P.CBL: A@L2",
       "A.CPY@L1:; B.CPY@L1: C; A.CPY@L2: B@L2; B.CPY@L2: D",
       "P.CBL: A@L2*; A.CPY@L1:; B.CPY@L1: C; A.CPY@L2: B@L2*; B.CPY@L2: D*"},
      {"the first file of the name in the library", "P.CBL: X@L2",
       "X.CPY@L1: A; X.CPY@L2: B; X.COB@L2: C",
       "P.CBL: X@L2*; X.CPY@L1: A; X.CPY@L2: B*; X.COB@L2: C"},
  };
  for (const MarkCase& c : cases) {
    console_ = CapturingConsole();
    // L9 is left out of the declared libraries on purpose: the case that names it expects the
    // first file of the name. L3 is declared but holds no file.
    EXPECT_EQ(marks_after(c.programs, c.copies, {"L1", "L2", "L3"}), c.marks) << c.what;
    EXPECT_EQ(console_.err, "") << c.what;
  }
}

// The two stopped scans differ. A stopped program has last_member 0, so the loop over its run
// never starts and even its own entries stay blank. A stopped copy member is entered for its first
// entry only: in "B C ..." B is marked and followed to D, while C and E stay blank.
TEST_F(ReachMarkingTest, MarksWhatProgramsReachThroughCopyMemberFiles) {
  const MarkCase cases[] = {
      {"a chain is followed to its end", "P.CBL: A",
       "A.CPY: B; B.CPY: C; C.CPY:", "P.CBL: A*; A.CPY: B*; B.CPY: C*; C.CPY:"},
      {"a copy-member file no program reaches stays blank", "P.CBL: A",
       "A.CPY: B; Z.CPY: Q; Q.CPY: R", "P.CBL: A*; A.CPY: B*; Z.CPY: Q; Q.CPY: R"},
      {"the same file reached from two programs", "P.CBL: A; Q.CBL: A", "A.CPY: B",
       "P.CBL: A*; Q.CBL: A*; A.CPY: B*"},
      {"names are compared case-sensitively", "P.CBL: a", "A.CPY: B", "P.CBL: a*; A.CPY: B"},
      {"a blank name leads nowhere", "P.CBL: _ A", "A.CPY: B", "P.CBL: _* A*; A.CPY: B*"},
      {"a COPY finds the copy member, not the program of its name", "P.CBL: X; X.CBL:", "X.CPY: Z",
       "P.CBL: X*; X.CBL:; X.CPY: Z*"},
      {"the first copy-member file of the name in scan order", "P.CBL: X", "X.CPY: A; X.COP: B",
       "P.CBL: X*; X.CPY: A*; X.COP: B"},
      {"a first file of the name without members leads nowhere", "P.CBL: X", "X.CPY:; X.COP: B",
       "P.CBL: X*; X.CPY:; X.COP: B"},
      {"a program whose scan stopped marks nothing", "P.CBL: A B ...", "A.CPY: C",
       "P.CBL: A B; A.CPY: C"},
      {"a stopped copy-member file gives only its first entry", "P.CBL: A",
       "A.CPY: B C ...; B.CPY: D; C.CPY: E", "P.CBL: A*; A.CPY: B* C; B.CPY: D*; C.CPY: E"},
  };
  for (const MarkCase& c : cases) {
    console_ = CapturingConsole();
    EXPECT_EQ(marks_after(c.programs, c.copies), c.marks) << c.what;
    EXPECT_EQ(console_.out, "") << c.what;
    EXPECT_EQ(console_.err, "") << c.what;
  }
}

struct CycleCase {
  std::string_view what;
  std::string_view programs;
  std::string_view copies;
  std::string_view marks;
  // The whole error text, one line with its newline for each cycle in the order met; empty when
  // there is none.
  std::string_view err;
};

// A note starts at the file met again, not at the program: for X, A, B, C and back to A, the file
// of A is at depth 2, so X is left out. Cutting the cycle does not end the run, so D after that A
// is still marked and followed. When A and B copy each other, the walk from P's A finishes both
// files, so the later entries naming B or A find them walked and report nothing.
TEST_F(ReachMarkingTest, CyclesAreCutAndEachNamedOnce) {
  const CycleCase cases[] = {
      {"a member that copies itself", "P.CBL: A", "A.CPY: A B; B.CPY: C",
       "P.CBL: A*; A.CPY: A* B*; B.CPY: C*", "mbrgrid: recursive COPY: A -> A\n"},
      {"two members that copy each other", "P.CBL: A", "A.CPY: B; B.CPY: A C",
       "P.CBL: A*; A.CPY: B*; B.CPY: A* C*", "mbrgrid: recursive COPY: A -> B -> A\n"},
      {"the cycle begins below the program's member", "P.CBL: X",
       "X.CPY: A; A.CPY: B; B.CPY: C; C.CPY: A D; D.CPY: E",
       "P.CBL: X*; X.CPY: A*; A.CPY: B*; B.CPY: C*; C.CPY: A* D*; D.CPY: E*",
       "mbrgrid: recursive COPY: A -> B -> C -> A\n"},
      {"a cycle met from several members and programs", "P.CBL: A B; Q.CBL: B A",
       "A.CPY: B; B.CPY: A", "P.CBL: A* B*; Q.CBL: B* A*; A.CPY: B*; B.CPY: A*",
       "mbrgrid: recursive COPY: A -> B -> A\n"},
      {"two cycles", "P.CBL: A C", "A.CPY: A; C.CPY: D; D.CPY: C",
       "P.CBL: A* C*; A.CPY: A*; C.CPY: D*; D.CPY: C*",
       "mbrgrid: recursive COPY: A -> A\nmbrgrid: recursive COPY: C -> D -> C\n"},
      {"a program copying a member of its own base name", "P.CBL: P", "P.CPY: Q",
       "P.CBL: P*; P.CPY: Q*", ""},
      {"a program copying its own base name, no such member", "P.CBL: P Q", "", "P.CBL: P* Q*", ""},
  };
  for (const CycleCase& c : cases) {
    console_ = CapturingConsole();
    EXPECT_EQ(marks_after(c.programs, c.copies), c.marks) << c.what;
    EXPECT_EQ(console_.out, "") << c.what;
    EXPECT_EQ(console_.err, c.err) << c.what;
    EXPECT_EQ(cycle_lines(), c.err) << c.what;
  }
}

// L1 copies L2, ... L<depth> copies END, which has no file; with `ring`
// the last copies L1 instead.
std::string chain_of(int depth, bool ring) {
  std::string copies;
  for (int level = 1; level <= depth; ++level) {
    if (level > 1) copies += "; ";
    copies += "L" + std::to_string(level) + ".CPY: ";
    // Depth 2 with `ring` gives "L1.CPY: L2; L2.CPY: L1"; without it the last file copies END.
    copies += level < depth ? "L" + std::to_string(level + 1) : (ring ? "L1" : "END");
  }
  return copies;
}

TEST_F(ReachMarkingTest, ChainsAreFollowedWithoutDepthLimit) {
  // 299 copy-member files beside the program fill the file table.
  for (int depth : {20, 21, 25, 299}) {
    console_ = CapturingConsole();
    scan_for_test(*tables_, console_, "P.CBL: L1", chain_of(depth, false));
    const ReachMarks marks = marks_for_test(*tables_, console_);
    // One entry in the program and one in each copy member. This is an ASSERT because the loop
    // below would pass without checking anything if the table were empty.
    ASSERT_EQ(tables_->member_count(), depth + 1);
    for (std::size_t i = 1; i <= tables_->member_count(); ++i) {
      EXPECT_EQ(marks.reached(i), true) << "depth " << depth << " entry " << i;
    }
    EXPECT_EQ(console_.err, "") << depth;
  }
}

// L1 is entered at depth 1 and L299 at depth 299, whose entry names L1 again. The report therefore
// runs over the full path: 299 names, then L1 once more.
TEST_F(ReachMarkingTest, RingThroughTheWholeFileTableIsNamedOnce) {
  scan_for_test(*tables_, console_, "P.CBL: L1", chain_of(299, true));
  const ReachMarks marks = marks_for_test(*tables_, console_);
  for (std::size_t i = 1; i <= tables_->member_count(); ++i) {
    EXPECT_EQ(marks.reached(i), true) << i;
  }
  std::string expected = "mbrgrid: " + std::string(kRecursiveCopyPrefix);
  for (int level = 1; level <= 299; ++level) expected += "L" + std::to_string(level) + " -> ";
  expected += "L1\n";
  EXPECT_EQ(console_.err, expected);
}

// Twenty levels of three members, each copying all three of the next level:
// 3^20 paths lead from a program to the last level.
TEST_F(ReachMarkingTest, LayeredMembersAreMarkedWithoutWalkingEveryPath) {
  // 3^20 is 3,486,784,401, so a walk that entered a finished file again would not end in
  // reasonable time.
  std::string copies = layered_copy_members_for_test(20);
  // Marks pass from a file to what it copies, never back: L1A is reached, yet the entry in UNUSED
  // that names it stays blank.
  copies += "; UNUSED.CPY: L1A";
  scan_for_test(*tables_, console_, "P.CBL: L1A L1C", copies);
  const ReachMarks marks = marks_for_test(*tables_, console_);

  // Only the program copies level 1, so L1B's entries stay blank; every
  // other level is copied from the level above.
  for (std::size_t f = 1; f <= tables_->file_count(); ++f) {
    const FileEntry& file = tables_->files.at(f);
    const bool reached = file.base_name != "L1B" && file.base_name != "UNUSED";
    // A file without entries has first_member 0, and entries count from 1, so such a file must be
    // skipped rather than read from index 0.
    for (std::size_t i = file.first_member; file.first_member != 0 && i <= file.last_member; ++i) {
      EXPECT_EQ(marks.reached(i), reached) << file.file_name << " entry " << i;
    }
  }
  EXPECT_EQ(console_.err, "");
}

}  // namespace
}  // namespace mbrgrid
