// The built binary over small trees of files: console lines and the matrix
// file compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

int count_lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Two programs and three copy members, one nested in another.
void write_example(const Tree& tree) {
  tree.write("SRC/PGB.CBL", source({"DATA DIVISION.", "COPY CPYY."}));
  tree.write("SRC/PGA.CBL", source({"IDENTIFICATION DIVISION.", "DATA DIVISION.", "COPY CPYX.",
                                    "PROCEDURE DIVISION.", "COPY CPYY."}));
  tree.write("SRC/CPYX.CPY", source({"COPY CPYZ."}));
  tree.write("SRC/CPYY.CPY", source({"01 Y PIC X."}));
  tree.write("SRC/CPYZ.CPY", source({"01 Z PIC X."}));
}

// The output name comes from the program pattern: SRC/PG*.CBL is cut at its star and gets .MUG,
// giving SRC/PG.MUG. Progress lines follow the two passes, programs first and then copy members,
// by name within each.
TEST(EndToEnd, WritesTheMatrixAndShowsEveryStep) {
  Tree tree;
  write_example(tree);
  RunResult run = tree.run({"SRC/PG*.CBL", "SRC/CPY*.CPY"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, banner() + progress("PGA.CBL") + progress("PGB.CBL") + progress("CPYX.CPY") +
                         progress("CPYY.CPY") + progress("CPYZ.CPY") + closing("SRC/PG.MUG"));
  EXPECT_EQ(tree.read("SRC/PG.MUG"), "SRC/PG.MUG," + today() +
                                         ",005,003\r\n"
                                         ",CPYX    ,CPYY    ,CPYZ\r\n"
                                         "PGA     ,D,D,I\r\n"
                                         "PGB     , ,D,\r\n");
  EXPECT_EQ(run.err, "");
}

TEST(EndToEnd, ReplacesAnExistingMatrixAndLeavesNoTemporaryFile) {
  Tree tree;
  write_example(tree);
  // The old content is far longer than the new matrix and holds no comma, so the heading checked
  // below can't be left over from it.
  tree.write("SRC/PG.MUG", std::string(10000, 'x'));
  ASSERT_EQ(tree.run({"SRC/PG*.CBL", "SRC/CPY*.CPY"}).status, 0);
  EXPECT_EQ(tree.read("SRC/PG.MUG").substr(0, 11), "SRC/PG.MUG,");
  EXPECT_EQ(tree.list("SRC"), (std::vector<std::string>{"CPYX.CPY", "CPYY.CPY", "CPYZ.CPY",
                                                        "PG.MUG", "PGA.CBL", "PGB.CBL"}));
}

TEST(EndToEnd, UsageCallsShowTheBannerAndUsageOnly) {
  const std::vector<std::vector<std::string>> calls = {
      {}, {"/?"}, {"/?", "a", "b"}, {"", "  "}, {"-o", "-"}};
  for (const auto& arguments : calls) {
    Tree tree;
    RunResult run = tree.run(arguments);
    EXPECT_EQ(run.status, 0);
    // The size is tested first because the first call has no arguments, and reading arguments[0]
    // there would be out of bounds.
    if (arguments.size() == 2 && arguments[0] == "-o") {
      // The answer would go to standard output: the console lines go to
      // standard error.
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.substr(0, banner().size()), banner());
      continue;
    }
    EXPECT_EQ(run.out.substr(0, banner().size()), banner());
    EXPECT_EQ(count_lines(run.out), 10);
    EXPECT_NE(run.out.find("\nCommand format : MBRGRID Target-source-file-name  "
                           "Target-copy-file-name \n"),
              std::string::npos);
    // The options follow on standard error.
    EXPECT_EQ(run.err.rfind("\nOptions:\n", 0), 0u) << run.err;
    EXPECT_TRUE(tree.list("").empty());
  }
}

// Covers help asked for by its short form, by the abbreviation --he, after file names and before
// an -o, and even after a bare --.
TEST(EndToEnd, HelpShowsEverythingOnStandardOutput) {
  const std::vector<std::vector<std::string>> calls = {
      {"--help"}, {"-h", "x"}, {"--he"}, {"A", "B", "--help", "-o", "-"}, {"--", "--help"}};
  Tree tree;
  const RunResult usage = tree.run({});
  for (const auto& arguments : calls) {
    RunResult run = tree.run(arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "") << arguments[0];
    // What a call without words shows, all of it on standard output.
    EXPECT_EQ(run.out, usage.out + usage.err) << arguments[0];
    EXPECT_NE(run.out.find("--jobs"), std::string::npos);
    EXPECT_NE(run.out.find("Exit status"), std::string::npos);
    EXPECT_TRUE(tree.list("").empty());
  }
  // Two short options in one word: q takes away the banner and h asks for help. Cutting
  // banner().size() characters off the reference output gives the text that should remain.
  RunResult quiet = tree.run({"-qh"});
  EXPECT_EQ(quiet.out, usage.out.substr(banner().size()) + usage.err);
}

TEST(EndToEnd, VersionIsOneLineWithoutBanner) {
  Tree tree;
  RunResult run = tree.run({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("mbrgrid ", 0), 0u);
  EXPECT_EQ(count_lines(run.out), 1);
}

TEST(EndToEnd, NotFoundEndsTheRunWithoutMatrix) {
  const std::string not_found = ">>>>> Tirget File(Source or Copy) not Found\n";
  Tree tree;
  write_example(tree);

  // No output is written: the status says so, and stderr names the pattern.
  RunResult program_pass = tree.run({"SRC/NONE*.CBL", "SRC/CPY*.CPY"});
  // Status 1 goes with a run that wrote no matrix; runs that write one but lack some input are
  // expected to end with 2.
  EXPECT_EQ(program_pass.status, 1);
  EXPECT_EQ(program_pass.out, banner() + not_found);
  EXPECT_EQ(program_pass.err, "mbrgrid: no program file matches SRC/NONE*.CBL\n");

  // The copy pass finds nothing after the whole program pass was shown.
  RunResult copy_pass = tree.run({"SRC/PGA.CBL", "NODIR/*.CPY"});
  EXPECT_EQ(copy_pass.status, 1);
  EXPECT_EQ(copy_pass.out, banner() + progress("PGA.CBL") + not_found);
  EXPECT_EQ(copy_pass.err, "mbrgrid: no copy-member file matches NODIR/*.CPY\n");

  // A missing second pattern meets the same line in the copy pass.
  RunResult one_pattern = tree.run({"SRC/PGA.CBL"});
  EXPECT_EQ(one_pattern.status, 1);
  EXPECT_EQ(one_pattern.out, banner() + progress("PGA.CBL") + not_found);

  EXPECT_FALSE(tree.exists("SRC/NONE.MUG"));
  EXPECT_FALSE(tree.exists("SRC/PGA.MUG"));
}

TEST(EndToEnd, FileInBothPassesHasOneRowAndCountsTwice) {
  Tree tree;
  // No DATA DIVISION line stands before this COPY, unlike in PGA and PGB. The X row still gets its
  // D because two equal patterns start the search at the first line.
  tree.write("A/X.CBL", source({"COPY CPY1."}));
  tree.write("A/CPY1.CBL", source({"01 F PIC X."}));
  // Both patterns the same text: programs are searched from their first line.
  RunResult run = tree.run({"A/*.CBL", "A/*.CBL"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, banner() + progress("CPY1.CBL") + progress("X.CBL") + progress("CPY1.CBL") +
                         progress("X.CBL") + closing("A/" + today() + ".MUG"));
  EXPECT_EQ(tree.read("A/" + today() + ".MUG"), "A/" + today() + ".MUG," + today() +
                                                    ",004,001\r\n"
                                                    ",CPY1\r\n"
                                                    "CPY1    ,\r\n"
                                                    "X       ,D\r\n");
}

TEST(EndToEnd, NamesOnDiskAreReportedInCapitalsAndFoundByMembers) {
  Tree tree;
  tree.write("src/payroll.cbl", source({"DATA DIVISION.", "COPY EMPREC."}));
  tree.write("cpy/emprec.cpy", source({"COPY ADDR."}));
  tree.write("cpy/addr.cpy", source({"05 STREET PIC X(30)."}));
  // File names match without regard to case: *.CPY finds addr.cpy. Console lines and rows use
  // capitals, but the output keeps the pattern's own spelling, src/pay, with .MUG added.
  RunResult run = tree.run({"src/pay*.cbl", "cpy/*.CPY"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, banner() + progress("PAYROLL.CBL") + progress("ADDR.CPY") +
                         progress("EMPREC.CPY") + closing("src/pay.MUG"));
  EXPECT_EQ(tree.read("src/pay.MUG"), "src/pay.MUG," + today() +
                                          ",003,002\r\n"
                                          ",ADDR    ,EMPREC\r\n"
                                          "PAYROLL ,I,D\r\n");
}

TEST(EndToEnd, HiddenFilesDirectoriesAndSpecialFilesAreSkipped) {
  Tree tree;
  tree.write("S/P.CBL", source({"DATA DIVISION.", "COPY M."}));
  tree.write("S/.HIDDEN.CBL", source({"DATA DIVISION.", "COPY H."}));
  tree.make_directory("S/DIR.CBL");
  // Opening a FIFO for reading waits until a writer comes, so a run that didn't skip this one
  // would hang here rather than fail.
  ASSERT_EQ(std::system(("mkfifo '" + tree.path("S/FIFO.CBL") + "'").c_str()), 0);
  ASSERT_EQ(std::system(("ln -s NOWHERE '" + tree.path("S/DANGLE.CBL") + "'").c_str()), 0);
  tree.write("C/M.CPY", "");
  RunResult run = tree.run({"S/*.CBL", "C/*.CPY"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            banner() + progress("P.CBL") + progress("M.CPY") + closing("S/" + today() + ".MUG"));
}

TEST(EndToEnd, UnreadableFileIsReportedAndSkipped) {
  Tree tree;
  tree.write("S/A.CBL", source({"DATA DIVISION.", "COPY M."}));
  tree.write("S/B.CBL", source({"DATA DIVISION.", "COPY M."}));
  tree.write("S/M.CPY", "");
  ASSERT_EQ(::chmod(tree.path("S/B.CBL").c_str(), 0), 0);
  RunResult run;
  // Root may read a file of mode 0, so the run needs an ordinary user; without one the test is
  // skipped, not failed.
  if (!tree.run_unprivileged({"S/?.CBL", "S/M.CPY"}, &run)) {
    GTEST_SKIP() << "no unprivileged user to run as";
  }
  // The matrix is written but lacks a file: status 2.
  EXPECT_EQ(run.status, 2);
  // The name fills a field of 32 characters: B.CBL takes 5 and 27 spaces follow. The message
  // stands where B.CBL's progress line would have been.
  EXPECT_EQ(run.out, banner() + progress("A.CBL") + " >>> Terget File(B.CBL" +
                         std::string(27, ' ') + " ) is not OPEN (37)-\n" + progress("M.CPY") +
                         closing("S/?.MUG"));
  // 002 counts A.CBL and M.CPY; the file that didn't open has neither a count nor a row. A
  // question mark doesn't cut the pattern as a star does, so it stays in the output name.
  EXPECT_EQ(tree.read("S/?.MUG"), "S/?.MUG," + today() + ",002,001\r\n,M\r\nA       ,D\r\n");
}

TEST(EndToEnd, FullMemberTableIsReportedAndTheRunGoesOn) {
  Tree tree;
  std::string big = line("DATA DIVISION.") + "\n";
  for (int i = 0; i <= 4000; ++i) big += line("COPY M" + std::to_string(i) + ".") + "\n";
  tree.write("S/BIG.CBL", big);
  tree.write("S/SMALL.CBL", source({"DATA DIVISION.", "COPY M1."}));
  tree.write("C/M1.CPY", "");
  RunResult run = tree.run({"S/*.CBL", "C/*.CPY"});
  EXPECT_EQ(run.status, 2);
  std::string open_line = progress("BIG.CBL");
  // The message ends in a newline and lands inside the progress line, so " << complete." moves to
  // the line after it. Were that text absent, find would give npos and insert would throw.
  open_line.insert(open_line.find(" << complete."), ">>>>> Internal Table Overflow\n");
  std::string small_line = progress("SMALL.CBL");
  // SMALL copies one member, M1, which BIG has copied already, yet it is expected to report the
  // overflow too: the table stays full from one program to the next.
  small_line.insert(small_line.find(" << complete."), ">>>>> Internal Table Overflow\n");
  EXPECT_EQ(run.out, banner() + open_line + small_line + progress("M1.CPY") +
                         closing("S/" + today() + ".MUG"));
}

TEST(EndToEnd, FileTableHoldsThreeHundredFiles) {
  Tree tree;
  for (int i = 1; i <= 302; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "S/P%03d.CBL", i);
    tree.write(name, "");
  }
  tree.write("C/M.CPY", "");
  RunResult run = tree.run({"S/*.CBL", "C/*.CPY"});
  EXPECT_EQ(run.status, 2);
  // One progress line for each of the 300 files read; the other four lines are the banner and the
  // closing. The three files left out get no line.
  EXPECT_EQ(count_lines(run.out), 3 + 300 + 1);
  // One line for the whole run, not one a file.
  EXPECT_EQ(run.err,
            "mbrgrid: the file table is full (300 files): 2 program files and 1 copy-member file "
            "were not read; --no-limits reads them\n");
  // Without limits, every file is read.
  RunResult all = tree.run({"--no-limits", "S/*.CBL", "C/*.CPY"});
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(count_lines(all.out), 3 + 303 + 1);
  EXPECT_EQ(all.err, "mbrgrid: 1 copy-member file is used by no program: M.CPY\n");
}

TEST(EndToEnd, MatrixThatCannotBeWrittenFailsWithoutClosingLine) {
  Tree tree;
  write_example(tree);
  tree.make_directory("SRC/PG.MUG");  // the output name is taken by a directory
  RunResult run = tree.run({"SRC/PG*.CBL", "SRC/CPY*.CPY"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find(">>>>> Output File Name"), std::string::npos);
  EXPECT_NE(run.err.find("SRC/PG.MUG"), std::string::npos) << run.err;
  // PG.MUG is still there under its name, and no temporary file lies beside it after the failed
  // write.
  EXPECT_EQ(tree.list("SRC"), (std::vector<std::string>{"CPYX.CPY", "CPYY.CPY", "CPYZ.CPY",
                                                        "PG.MUG", "PGA.CBL", "PGB.CBL"}));
}

TEST(EndToEnd, UnquotedPatternsAreWarnedAbout) {
  Tree tree;
  write_example(tree);
  // What the shell makes of SRC/PG*.CBL SRC/CPY*.CPY unquoted.
  RunResult run = tree.run({"SRC/PGA.CBL", "SRC/PGB.CBL", "SRC/CPYX.CPY"});
  // The warning leaves the status at 0. The check below looks for one word, so the rest of the
  // message may be reworded.
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("quote"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace mbrgrid::e2e
