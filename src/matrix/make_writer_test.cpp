/*
 * Compares the complete text of the make rules for small sets of programs and copy members. Each
 * test calls prepare to build the answer, may narrow its columns or choose a target template, and
 * then calls rules, which writes deps.mk in memory and returns its contents.
 */
#include "matrix/make_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/answer_for_test.h"
#include "support/capturing_console.h"
#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

// The answer refers to the tables, so both live in the fixture for the length of a test.
class WriteMakeRulesTest : public testing::Test {
 protected:
  // Each list describes files as "NAME: MEMBERS" separated by semicolons; the directories show up
  // in front of the paths of programs and copy members.
  void prepare(std::string_view programs, std::string_view copies,
               std::string_view program_directory = "", std::string_view copy_directory = "") {
    answer = prepare_answer_for_test(*tables, console, programs, copies, program_directory,
                                     copy_directory);
  }
  std::string rules(std::string_view target = kDefaultMakeTarget) {
    OutputWriter out(files, "deps.mk");
    EXPECT_TRUE(write_output_for_test(
        out, [&](OutputWriter& written) { write_make_rules(answer, written, target); }));
    return files.file("deps.mk");
  }

  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  Answer answer;
  CapturingConsole console;
  MemoryFileSystem files;
};

// P.CBL does not name B itself but gets it through X.CPY. Its line comes first although Q.CBL is
// given first, because the rows are in name order.
TEST_F(WriteMakeRulesTest, EachProgramDependsOnTheFilesOfItsMarkedColumns) {
  // Columns A, B, D, X: D has no file, and C.CPY, which no program uses, no column.
  prepare("Q.CBL: B; P.CBL: X D A; R.CBL:", "X.CPY: B; A.CPY:; B.CPY:; C.CPY:", "src/", "cpy/");
  EXPECT_EQ(rules(),
            "src/P.o: src/P.CBL cpy/A.CPY cpy/B.CPY cpy/X.CPY\n"
            "src/Q.o: src/Q.CBL cpy/B.CPY\n"
            "src/R.o: src/R.CBL\n"
            "cpy/A.CPY:\n"
            "cpy/B.CPY:\n"
            "cpy/X.CPY:\n");
}

// Column A precedes column B, yet B.CPY heads the closing rules because the line of P.CBL names it
// first.
TEST_F(WriteMakeRulesTest, MemberFilesAreListedInOrderOfFirstUse) {
  prepare("P.CBL: B; Q.CBL: A B", "A.CPY:; B.CPY:");
  EXPECT_EQ(rules(),
            "P.o: P.CBL B.CPY\n"
            "Q.o: Q.CBL A.CPY B.CPY\n"
            "B.CPY:\n"
            "A.CPY:\n");
}

TEST_F(WriteMakeRulesTest, OnlyTheKeptColumnsGiveFilesButEveryProgramHasItsLine) {
  prepare("P.CBL: A B; Q.CBL: A", "A.CPY:; B.CPY:");
  // The returned list holds the names that match no column, so an empty one confirms that B was
  // found. Q.CBL marks only the dropped column A and is left with its own file as prerequisite.
  ASSERT_TRUE(keep_named_columns(*tables, {"B"}, answer.columns).empty());
  EXPECT_EQ(rules(),
            "P.o: P.CBL B.CPY\n"
            "Q.o: Q.CBL\n"
            "B.CPY:\n");
}

TEST_F(WriteMakeRulesTest, PathsAreEscapedForMake) {
  prepare("P.CBL: A", "A.CPY:", "my progs#1/", "$cpy/");
  EXPECT_EQ(rules(),
            "my\\ progs\\#1/P.o: my\\ progs\\#1/P.CBL $$cpy/A.CPY\n"
            "$$cpy/A.CPY:\n");
}

// The template yields two targets for one program. They take the program's name but not its
// directory, and the prerequisites stay as they were.
TEST_F(WriteMakeRulesTest, TheTemplateNamesEachProgramsTargetAndNothingElse) {
  prepare("P.CBL: A", "A.CPY:", "src/", "cpy/");
  EXPECT_EQ(rules("obj/{NAME}.o {name}.lst"),
            "obj/P.o P.lst: src/P.CBL cpy/A.CPY\n"
            "cpy/A.CPY:\n");
}

TEST_F(WriteMakeRulesTest, AFileOfBothPassesIsListedAsAMemberOfItself) {
  // Both patterns the same: every file is read twice, a program that copies
  // itself depends on itself as a member.
  prepare("A.CBL: A; X.CBL: A", "A.CBL: A; X.CBL: A");
  EXPECT_EQ(rules(),
            "A.o: A.CBL A.CBL\n"
            "X.o: X.CBL A.CBL\n"
            "A.CBL:\n");
}

}  // namespace
}  // namespace mbrgrid
