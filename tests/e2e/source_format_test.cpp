// Sources in free form and with format directives, read as a compiler reads
// them: the members each fixture's program includes are those that
// `cobc -E -free` (or -fixed) includes for it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

// A free-form program: a path literal, a name in small letters with a
// comment after it, the name on a later line past a comment line, REPLACING
// over three lines, COPY in column 60, and COPY inside a comment and a
// literal.
void write_free_tree(const Tree& tree) {
  tree.write("src/PROG1.CBL",
             "*> A free-format program\n"
             "IDENTIFICATION DIVISION.\n"
             "PROGRAM-ID. PROG1.\n"
             "DATA DIVISION.\n"
             "WORKING-STORAGE SECTION.\n"
             "    COPY \"cpy/PLAYERS.CPY\".\n"
             "    copy scores.  *> COPY NOTTHIS.\n"
             "*> COPY HIDDEN.\n"
             "    COPY\n"
             "      *> the name on the next line\n"
             "      TEAMS.\n"
             "    COPY ROUNDS REPLACING ==:X:== BY ==WS==\n"
             "                          ==:Y:== BY\n"
             "                          ==WT==.\n" +
                 std::string(59, ' ') +
                 "COPY COL60.\n"
                 "PROCEDURE DIVISION.\n"
                 "    DISPLAY \"COPY HIDDEN2.\" *> COPY HIDDEN3.\n"
                 "    STOP RUN.\n");
  for (const char* member : {"PLAYERS", "SCORES", "TEAMS", "COL60", "HIDDEN", "NOTTHIS"}) {
    tree.write(std::string("cpy/") + member + ".CPY",
               std::string("01 ") + member + "-REC PIC X.\n");
  }
  tree.write("cpy/ROUNDS.CPY", "01 :X:-A PIC X.\n01 :Y:-B PIC X.\n");
}

// A fixed-form program that switches to free form and back, and a copy
// member of fixed form that switches itself to free.
void write_switching_tree(const Tree& tree) {
  tree.write("src/PROG2.CBL",
             "000100 IDENTIFICATION DIVISION.\n"
             "000200 PROGRAM-ID. PROG2.\n"
             "000300 DATA DIVISION.\n"
             "000400 WORKING-STORAGE SECTION.\n"
             "000500     COPY FIXEDONE.\n"
             "000600*    COPY HIDDEN.\n"
             "000700 >>SOURCE FORMAT IS FREE\n"
             "COPY FREEONE.\n"
             "*> COPY HIDDEN.\n"
             "      >>source format fixed\n"
             "000800     COPY FIXEDTWO.\n"
             "000900 PROCEDURE DIVISION.\n"
             "001000     STOP RUN.\n");
  tree.write("cpy/FIXEDONE.CPY", "      >>SOURCE FREE\n01 NESTED-REC.\n  COPY \"INNER.CPY\".\n");
  tree.write("cpy/FREEONE.CPY", "01 FREEONE-REC PIC X.\n");
  tree.write("cpy/FIXEDTWO.CPY", "       01 FIXEDTWO-REC PIC X.\n");
  tree.write("cpy/INNER.CPY", "01 INNER-REC PIC X.\n");
  tree.write("cpy/HIDDEN.CPY", "01 HIDDEN-REC PIC X.\n");
}

// The heading and the rows of the matrix a run writes, and its notes.
struct Answer {
  std::string matrix;
  std::string err;
};

Answer run_for_matrix(const Tree& tree, std::vector<std::string> arguments) {
  arguments.push_back("src/*.CBL");
  arguments.push_back("cpy/*.CPY");
  RunResult run = tree.run(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string matrix = tree.read("src/" + today() + ".MUG");
  return {matrix.substr(matrix.find("\r\n") + 2), run.err};
}

TEST(SourceFormat, FreeFormGivesTheMembersACompilerIncludes) {
  Tree tree;
  write_free_tree(tree);
  struct Case {
    std::vector<std::string> options;
    std::string matrix;
  } cases[] = {
      // auto finds the free form; the statements run over lines.
      {{"--modern"}, ",COL60   ,PLAYERS ,ROUNDS  ,SCORES  ,TEAMS\r\nPROG1   ,D,D,D,D,D\r\n"},
      {{"--modern", "--source-format", "free"},
       ",COL60   ,PLAYERS ,ROUNDS  ,SCORES  ,TEAMS\r\nPROG1   ,D,D,D,D,D\r\n"},
      // Line by line, in capitals: the statement with its name on the next
      // line is left out (a note says so), small letters are not counted.
      {{"--source-format=free"}, ",COL60   ,PLAYERS ,ROUNDS\r\nPROG1   ,D,D,D\r\n"},
      // As fixed form, free source shows nothing.
      {{}, "\r\nPROG1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "no options" : c.options.back());
    EXPECT_EQ(run_for_matrix(tree, c.options).matrix, c.matrix);
  }
}

// The first command of the manual on free-form code: the empty matrix comes
// with one note that says why and what reads it; a fixed tree without COPY,
// or a free one read under --modern, says nothing of the kind.
TEST(SourceFormat, FreeFormReadAsFixedSaysWhatReadsIt) {
  Tree tree;
  write_free_tree(tree);
  const std::string note =
      "mbrgrid: 6 files look free-form (code in column 7, as in PROG1.CBL) and no COPY statement "
      "was counted; --source-format free reads free form, --modern chooses the form of each "
      "file\n";
  const Answer plain = run_for_matrix(tree, {});
  EXPECT_EQ(plain.matrix, "\r\nPROG1\r\n");
  EXPECT_NE(plain.err.find(note), std::string::npos) << plain.err;
  EXPECT_EQ(run_for_matrix(tree, {"--modern"}).err.find("look free-form"), std::string::npos);

  Tree fixed_tree;
  fixed_tree.write("src/A.CBL", source({"DATA DIVISION.", "01 A PIC X."}));
  fixed_tree.write("cpy/B.CPY", source({"01 B PIC X."}));
  EXPECT_EQ(run_for_matrix(fixed_tree, {}).err.find("look free-form"), std::string::npos);
}

// A COPY without a name on its line gives no column without a name: the
// run line by line leaves it out and says where; --modern and --library
// read the name on the next line. COPY. names nothing in any run.
TEST(SourceFormat, ACopyWithoutItsNameIsLeftOutAndSaid) {
  Tree tree;
  tree.write("src/PROG.CBL", source({"DATA DIVISION.", "    COPY", "        NEXTL.", "    COPY.",
                                     "    COPY", "        OTHER."}));
  tree.write("cpy/NEXTL.CPY", source({"01 A PIC X."}));
  tree.write("cpy/OTHER.CPY", source({"01 B PIC X."}));
  const Answer plain = run_for_matrix(tree, {});
  EXPECT_EQ(plain.matrix, "\r\nPROG\r\n");
  EXPECT_EQ(plain.err,
            "mbrgrid: 2 COPY statements with the name on the next line were left out (the first "
            "in PROG.CBL, line 2); --modern reads them\n"
            "mbrgrid: 1 statement without a member name was left out (in PROG.CBL, line 4); it "
            "names no member\n"
            "mbrgrid: 2 copy-member files are used by no program: NEXTL.CPY, OTHER.CPY\n");
  const std::string read = ",NEXTL   ,OTHER\r\nPROG    ,D,D\r\n";
  const Answer modern = run_for_matrix(tree, {"--modern"});
  EXPECT_EQ(modern.matrix, read);
  EXPECT_EQ(modern.err,
            "mbrgrid: 1 statement without a member name was left out (in PROG.CBL, line 4); it "
            "names no member\n");
  EXPECT_EQ(run_for_matrix(tree, {"--library", "LIB=cpy/*.CPY"}).matrix, read);
}

TEST(SourceFormat, DirectivesSwitchTheFormInProgramsAndMembers) {
  Tree tree;
  write_switching_tree(tree);
  Answer modern = run_for_matrix(tree, {"--modern"});
  EXPECT_EQ(modern.matrix, ",FIXEDONE,FIXEDTWO,FREEONE ,INNER\r\nPROG2   ,D,D,D,I\r\n");
  EXPECT_EQ(modern.err, "mbrgrid: 1 copy-member file is used by no program: HIDDEN.CPY\n");
  EXPECT_EQ(run_for_matrix(tree, {"--source-format=fixed"}).matrix, modern.matrix);
  // Without the option a directive is an ordinary line.
  EXPECT_EQ(run_for_matrix(tree, {}).matrix, ",FIXEDONE,FIXEDTWO\r\nPROG2   ,D,D\r\n");
}

// A tree of fixed form reads the same chosen per file as read as fixed.
TEST(SourceFormat, AutoReadsAFixedTreeAsFixed) {
  Tree tree;
  tree.write("src/PAY.CBL",
             source({"IDENTIFICATION DIVISION.", "DATA DIVISION.", "    COPY CUSTREC.",
                     "    COPY 'DATEUTIL'.", "    COPY ADDRESS OF LIB REPLACING ==A== BY ==B==."}));
  tree.write("src/INV.CBL", "      * a comment first\n" +
                                source({"DATA DIVISION.", "COPY CUSTREC.", "COPY  DATEUTIL."}));
  tree.write("cpy/CUSTREC.CPY", source({"01 CUST-REC.", "    COPY ADDRESS."}));
  tree.write("cpy/ADDRESS.CPY", source({"05 ADDR PIC X."}));
  tree.write("cpy/DATEUTIL.CPY", source({"05 D PIC X."}));
  Answer fixed = run_for_matrix(tree, {"--modern", "--source-format=fixed"});
  EXPECT_EQ(fixed.matrix, ",ADDRESS ,CUSTREC ,DATEUTIL\r\nINV     ,I,D,D\r\nPAY     ,B,D,D\r\n");
  EXPECT_EQ(run_for_matrix(tree, {"--modern"}).matrix, fixed.matrix);
}

// Random trees of fixed form whose sequence areas hold anything printable
// (change marks, punctuation, what looks like a free comment): the form
// chosen from the text is fixed, so --modern reads them as
// --modern --source-format fixed does.
TEST(SourceFormat, JunkInTheSequenceAreaLeavesAFixedTreeFixed) {
  std::mt19937 random(31);
  const std::string junk = "ABCXYZ0123456789 *-/.,;:()'\"=<>+$#@!?&%*>";
  const char indicators[] = {' ', ' ', ' ', ' ', '*', '-', 'D', '/'};
  const char* texts[] = {"COPY M1.",   "    COPY M2.",       "COPY M3 OF LIB.", "MOVE A TO B.",
                         "    EXIT.",  "DATA DIVISION.",     "COPY NEST.",      "01 A PIC X.",
                         "COPY 'M4'.", "PROCEDURE DIVISION."};
  for (int round = 0; round < 40; ++round) {
    Tree tree;
    const int programs = 1 + static_cast<int>(random() % 3);
    for (int p = 0; p < programs; ++p) {
      std::string text;
      const int count = 3 + static_cast<int>(random() % 25);
      for (int i = 0; i < count; ++i) {
        std::string sequence;
        for (int c = 0; c < 6; ++c) sequence += junk[random() % junk.size()];
        if (random() % 4 == 0) sequence = random() % 2 ? "CR-123" : "*A12  ";
        text += sequence + indicators[random() % sizeof indicators] +
                texts[random() % std::size(texts)] + "\n";
      }
      tree.write("src/P" + std::to_string(p) + ".CBL", text);
    }
    for (const char* member : {"M1", "M2", "M3", "M4"}) {
      tree.write(std::string("cpy/") + member + ".CPY", "X * X  01 " + std::string(member) + ".\n");
    }
    tree.write("cpy/NEST.CPY", "*>0001     COPY M1.\n");
    SCOPED_TRACE("round " + std::to_string(round));
    const Answer fixed = run_for_matrix(tree, {"--modern", "--source-format=fixed"});
    const Answer chosen = run_for_matrix(tree, {"--modern"});
    ASSERT_EQ(chosen.matrix, fixed.matrix);
    ASSERT_EQ(chosen.err, fixed.err);
  }
}

}  // namespace
}  // namespace mbrgrid::e2e
