/*
 * Runs write_make_rules on small sets of programs and copy members described as text, and compares
 * the whole file it writes in memory. A test calls prepare() to fill the tables and the answer,
 * may then alter them by hand, and calls rules() to get the text. The same call gathers the notes
 * into `said` and `incomplete`, which therefore speak of the latest call. As whole texts are
 * compared, the order of the rules is checked along with their content.
 */
#include "writers/make_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/answer_for_test.h"
#include "support/capturing_console.h"
#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

class WriteMakeRulesTest : public testing::Test {
 protected:
  // Files are parted by ";" and a file's members follow its colon: "Q.CBL: B; R.CBL:" is Q.CBL
  // using B and R.CBL using none.
  void prepare(std::string_view programs, std::string_view copies,
               std::string_view program_directory = "", std::string_view copy_directory = "") {
    answer = prepare_answer_for_test(*tables, console, programs, copies, program_directory,
                                     copy_directory);
  }
  std::string rules(std::string_view target = kDefaultMakeTarget) {
    OutputWriter out(files, "deps.mk");
    std::vector<Diagnostic> notes;
    EXPECT_TRUE(write_output_for_test(
        out, [&](OutputWriter& written) { write_make_rules(answer, written, target, &notes); }));
    said.clear();
    incomplete = false;
    for (const Diagnostic& note : notes) {
      said += note.text + "\n";
      // One note of an incomplete kind is enough, whatever the others are.
      if (implied_status(note.kind) == RunStatus::kIncomplete) incomplete = true;
    }
    return files.file("deps.mk");
  }

  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  Answer answer;
  CapturingConsole console;
  MemoryFileSystem files;
  bool incomplete = false;
  std::string said;  // the notes, one line each
};

TEST_F(WriteMakeRulesTest, EachProgramDependsOnTheFilesOfItsMarkedColumns) {
  // Columns A, B, D, X: D has no file, and C.CPY, which no program uses, no column.
  prepare("Q.CBL: B; P.CBL: X D A; R.CBL:", "X.CPY: B; A.CPY:; B.CPY:; C.CPY:", "src/", "cpy/");
  // P does not name B, but X.CPY uses it, so P's rule lists B.CPY too. The programs, given as Q,
  // P, R, come out as P, Q, R.
  EXPECT_EQ(rules(),
            "src/P.o: src/P.CBL cpy/A.CPY cpy/B.CPY cpy/X.CPY\n"
            "src/Q.o: src/Q.CBL cpy/B.CPY\n"
            "src/R.o: src/R.CBL\n"
            "cpy/A.CPY:\n"
            "cpy/B.CPY:\n"
            "cpy/X.CPY:\n");
}

TEST_F(WriteMakeRulesTest, MemberFilesAreListedInOrderOfFirstUse) {
  prepare("P.CBL: B; Q.CBL: A B", "A.CPY:; B.CPY:");
  // P names B.CPY first, so its empty rule comes before that of A.CPY, although Q's own line keeps
  // column order.
  EXPECT_EQ(rules(),
            "P.o: P.CBL B.CPY\n"
            "Q.o: Q.CBL A.CPY B.CPY\n"
            "B.CPY:\n"
            "A.CPY:\n");
}

TEST_F(WriteMakeRulesTest, OnlyTheKeptColumnsGiveFilesButEveryProgramHasItsLine) {
  prepare("P.CBL: A B; Q.CBL: A", "A.CPY:; B.CPY:");
  // With column A not kept, Q has no member file left to name, and A.CPY, named in no rule, gets
  // no empty rule.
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

TEST_F(WriteMakeRulesTest, TheTemplateNamesEachProgramsTargetAndNothingElse) {
  prepare("P.CBL: A", "A.CPY:", "src/", "cpy/");
  // Both placeholders give P, without directory or extension. The template's own space stays bare,
  // so the rule has two targets.
  EXPECT_EQ(rules("obj/{NAME}.o {name}.lst"),
            "obj/P.o P.lst: src/P.CBL cpy/A.CPY\n"
            "cpy/A.CPY:\n");
}

TEST_F(WriteMakeRulesTest, AFileOfBothPassesIsListedAsAMemberOfItself) {
  // Both patterns the same: every file is read twice, a program that copies
  // itself depends on itself as a member.
  prepare("A.CBL: A; X.CBL: A", "A.CBL: A; X.CBL: A");
  // A.CBL comes twice, as the program and as the file of column A. The rule stands because its
  // target, A.o, is neither.
  EXPECT_EQ(rules(),
            "A.o: A.CBL A.CBL\n"
            "X.o: X.CBL A.CBL\n"
            "A.CBL:\n");
}

TEST_F(WriteMakeRulesTest, ARuleMakeCouldNotReadIsLeftOutWithANote) {
  // P;1 cannot be written; Q's member A;X neither; R is its own target;
  // S.o's member is its target; the files of T and U, and V's member
  // W*, can.
  prepare("P~1.CBL: A; Q.CBL: A~X; R.o: A; S.CBL: S; T.CBL: A; U.CBL: W*",
          "A.CPY:; A~X.CPY:; S.o:; W*.CPY:");
  // The description parts files at ";": the paths get theirs afterwards.
  auto with_semicolons = [](std::string& path) {
    for (char& c : path) c = c == '~' ? ';' : c;
  };
  // Program paths are read from the tables and member paths from the columns, so both are changed.
  for (FileEntry& file : tables->files.entries()) with_semicolons(file.path);
  for (std::string& path : answer.columns.member_file) with_semicolons(path);
  // S.o and A;X.CPY are named just by rules left out, so they get no empty rule.
  EXPECT_EQ(rules(),
            "T.o: T.CBL A.CPY\n"
            "U.o: U.CBL W\\*.CPY\n"
            "A.CPY:\n");
  EXPECT_TRUE(incomplete);
  // The program's path is tried before its target, so P's note names P;1.CBL and not the object
  // file.
  EXPECT_EQ(said,
            "the make rule of P;1.CBL is left out: make cannot read the path P;1.CBL back\n"
            "the make rule of Q.CBL is left out: make cannot read the path A;X.CPY back\n"
            "the make rule of R.o is left out: its target would be the program "
            "itself\n"
            "the make rule of S.CBL is left out: its target would be its member file "
            "S.o\n");
}

TEST_F(WriteMakeRulesTest, ProgramsThatShareAnObjectFileAreNamed) {
  prepare("P1.cbl: A; P1.cob: B; P2.cbl:", "A.CPY:; B.CPY:", "src/");
  EXPECT_EQ(rules(),
            "src/P1.o: src/P1.cbl A.CPY\n"
            "src/P1.o: src/P1.cob B.CPY\n"
            "src/P2.o: src/P2.cbl\n"
            "A.CPY:\n"
            "B.CPY:\n");
  // A shared target leaves no rule out: both are written, and the note does not make the run
  // incomplete.
  EXPECT_FALSE(incomplete);
  EXPECT_EQ(said,
            "src/P1.cbl and src/P1.cob share the target src/P1.o; make joins their "
            "rules\n");
}

}  // namespace
}  // namespace mbrgrid
