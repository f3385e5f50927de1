/*
 * Checks the list of library misses and the note made from it. One test scans a small made-up set
 * of programs and members and compares the misses with short text lines; the other hands over
 * misses built by hand, so the note's wording is tested without a scan.
 */
#include "answer/library_misses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scan/member_files.h"
#include "support/capturing_console.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

std::vector<std::string> described(const std::vector<LibraryMiss>& misses) {
  std::vector<std::string> lines;
  for (const LibraryMiss& miss : misses) {
    lines.push_back(miss.name + " OF " + miss.library + (miss.declared ? "" : " undeclared") + " " +
                    miss.first_file + ":" + std::to_string(miss.first_line));
  }
  return lines;
}

TEST(LibraryMissesTest, EachMissOnceWithItsFirstPlace) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  // The lines of the statements are their places in the files' lists.
  scan_for_test(*tables, console, "ZP.CBL: X@L2 Y@L2; AP.CBL: Q X@L2 X@L9",
                "X.CPY@L1: W@L1; Y.CPY@L2:; W.CPY@L2:", {"L1", "L2"});
  const std::vector<std::string> misses = {"X OF L2 ZP.CBL:1", "X OF L9 undeclared AP.CBL:3",
                                           "W OF L1 L1/X.CPY:1"};
  EXPECT_EQ(described(library_misses(*tables, resolve_member_files(*tables))), misses);
}

TEST(LibraryMissesTest, TheNoteNamesEachMemberWithItsPlace) {
  EXPECT_TRUE(library_miss_notes({}).empty());
  std::vector<LibraryMiss> misses = {{"ALTLB", "LIB3", false, "src/p1.cbl", 12},
                                     {"INNER", "LIB2", true, "lib2/altlb.cpy", 3}};
  std::vector<Diagnostic> notes = library_miss_notes(misses);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].kind, NoteKind::kLibraryMisses);
  EXPECT_EQ(notes[0].text,
            "2 members were not in the library named and were looked for as an unqualified "
            "COPY looks: ALTLB OF LIB3 (no --library LIB3; first in src/p1.cbl, line 12), "
            "INNER OF LIB2 (first in lib2/altlb.cpy, line 3)");
  // The line shows five; the note names every one.
  for (int i = 0; i < 5; ++i) misses.push_back({"M" + std::to_string(i), "L", true, "p", 1});
  notes = library_miss_notes(misses);
  // With seven misses the five shown are ALTLB, INNER, M0, M1 and M2, which leaves M3 and M4 as
  // the 2 more.
  EXPECT_NE(notes[0].text.find(", M2 OF L (first in p, line 1) and 2 more"), std::string::npos)
      << notes[0].text;
  EXPECT_EQ(notes[0].names.size(), 7u);
  EXPECT_EQ(notes[0].names[6], "M4 OF L (first in p, line 1)");
}

}  // namespace
}  // namespace mbrgrid
