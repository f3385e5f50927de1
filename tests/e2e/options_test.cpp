// The command line as words and options, and what each option changes, on
// the built binary.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

// The folder name holds a space, so a pattern split at spaces would find no program. The matrix
// lands in the folder of the program pattern under today's date, because nothing stands before the
// star in the file part.
TEST(Arguments, EachArgumentIsOneWordSpacesIncluded) {
  Tree tree;
  tree.write("my progs/PGA.CBL", source({"DATA DIVISION.", "COPY CPYX."}));
  tree.write("copy/CPYX.CPY", "");
  RunResult run = tree.run({"my progs/*.CBL", "copy/*.CPY"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string name = "my progs/" + today() + ".MUG";
  EXPECT_EQ(run.out, banner() + progress("PGA.CBL") + progress("CPYX.CPY") + closing(name));
  // The title line ends with two counts: 002 files read (PGA.CBL and CPYX.CPY) and 001 member
  // column. Row names are padded to eight characters, hence the five spaces after PGA.
  EXPECT_EQ(tree.read(name), name + "," + today() + ",002,001\r\n,CPYX\r\nPGA     ,D\r\n");

  // A leading space belongs to the word: the names looked for begin with it.
  tree.write(" LEAD.CBL", source({"DATA DIVISION.", "COPY CPYX."}));
  // LATE.CBL is the decoy: were the leading space trimmed, L*.CBL would match it and the progress
  // line would name it instead of " LEAD.CBL".
  tree.write("LATE.CBL", source({"DATA DIVISION.", "COPY CPYX."}));
  RunResult lead = tree.run({" L*.CBL", "copy/*.CPY"});
  EXPECT_EQ(lead.status, 0) << lead.err;
  // Here the file part has text before the star, " L", and that text with .MUG names the matrix
  // instead of the date.
  EXPECT_EQ(lead.out, banner() + progress(" LEAD.CBL") + progress("CPYX.CPY") + closing(" L.MUG"));
  // The row's name is expected as eight spaces, not LEAD, although the progress line shows the
  // file name whole.
  EXPECT_EQ(tree.read(" L.MUG"), " L.MUG," + today() + ",002,001\r\n,CPYX\r\n        ,D\r\n");
}

// The last two cases put --help and --version before a wrong option: the error must still win,
// with status 1 and no help or version text. A flag that takes no value, given one, is reported as
// an unknown option with its whole word.
TEST(Arguments, AWrongCommandLineSaysSoOnStandardErrorAlone) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"--bogus", "A", "B"},
       "mbrgrid: unknown option --bogus; mbrgrid --help lists the options\n"},
      {{"A", "B", "-o"},
       "mbrgrid: option -o needs a value (FILE); mbrgrid --help lists the options\n"},
      {{"--help", "--jobs=0"},
       "mbrgrid: --jobs takes a whole number of at least 1, not '0'; mbrgrid --help lists the "
       "options\n"},
      {{"--version", "--any-case=yes"},
       "mbrgrid: unknown option --any-case=yes; mbrgrid --help lists the options\n"},
  };
  for (const Case& c : cases) {
    // A fresh tree for each case lets the check for an empty folder below prove that this very run
    // wrote nothing.
    Tree tree;
    RunResult run = tree.run(c.arguments);
    EXPECT_EQ(run.status, 1) << c.err;
    EXPECT_EQ(run.out, "") << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_TRUE(tree.list("").empty());
  }
}

// A team's command line kept in a file of its repository, in getopt's
// short forms: an argument file, bundled letters, a prefix, a make target.
TEST(Arguments, AnArgumentFileAndGetoptsShortFormsMakeOneRun) {
  Tree tree;
  tree.write("src/pay.cbl", source({"DATA DIVISION.", "COPY EMPREC."}));
  tree.write("cpy/emprec.cpy", "");
  // The argument file ends its lines in CRLF and starts with a # comment; neither the carriage
  // returns nor the comment may end up in a pattern. --fo is a prefix of --format, so a new option
  // that also begins with --fo would make it ambiguous.
  tree.write("mbrgrid.args",
             "# the libraries of the team\r\nsrc/*.cbl\r\ncpy/*.cpy\r\n--fo=make\r\n");
  // -qo bundles -q with -o, and -o takes the next word, deps.mk, as its value. The empty console
  // expected below comes from that -q.
  RunResult run = tree.run({"@mbrgrid.args", "-qo", "deps.mk", "--make-t", "obj/{name}.o"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // {name} becomes pay, the program's file name without folder and extension, its letter case
  // kept. The second rule, without prerequisites, keeps make from stopping when the copy file is
  // later deleted.
  EXPECT_EQ(tree.read("deps.mk"), "obj/pay.o: src/pay.cbl cpy/emprec.cpy\ncpy/emprec.cpy:\n");

  // An unreadable argument file ends the run before the banner, so standard output stays empty.
  RunResult missing = tree.run({"src/*.cbl", "@team.args"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "mbrgrid: cannot read argument file team.args: no such file\n");
}

TEST(Arguments, AMissingCopyPatternIsNamed) {
  Tree tree;
  tree.write("src/pay.cbl", source({"DATA DIVISION.", "COPY EMPREC."}));
  // The program is still read and shown before the run fails, so standard output holds its
  // progress line ahead of the closing message, while the advice goes to standard error.
  RunResult run = tree.run({"src/*.cbl"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            banner() + progress("PAY.CBL") + ">>>>> Tirget File(Source or Copy) not Found\n");
  EXPECT_EQ(run.err,
            "mbrgrid: the copy-member pattern is missing: give it after the program pattern, as "
            "in mbrgrid 'src/*.cbl' 'cpy/*.cpy'\n");
}

TEST(Arguments, HelpWinsOverVersionAndListsTheOptions) {
  Tree tree;
  RunResult help = tree.run({"--version", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.substr(0, banner().size()), banner());
  // Two landmarks are looked for rather than the whole text, so help can be reworded without
  // touching this test.
  EXPECT_NE(help.out.find("--no-limits"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Exit status"), std::string::npos) << help.out;
  // A and B match no file, yet the status is 0: --version answers without looking for them, and
  // without a banner.
  RunResult version = tree.run({"--version", "A", "B"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "mbrgrid " + std::string(MBRGRID_VERSION) + "\n");
}

TEST(Arguments, OptionsComeAnywhereAndWordsAfterTwoDashes) {
  Tree tree;
  tree.write("-P.CBL", source({"DATA DIVISION.", "COPY CPYX."}));
  tree.write("CPYX.CPY", "");
  // The message names only the copy pattern, which shows that -P.CBL was taken as a program file
  // and --no-such.CPY as a pattern, not as an unknown option.
  RunResult run = tree.run({"--jobs", "3", "--", "-P.CBL", "--no-such.CPY"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mbrgrid: no copy-member file matches --no-such.CPY\n");
  RunResult found = tree.run({"-P.CBL", "--jobs=2", "CPYX.CPY"});
  EXPECT_EQ(found.status, 1) << "-P.CBL is an option before --";
  RunResult words = tree.run({"--", "-P.CBL", "CPYX.CPY"});
  EXPECT_EQ(words.status, 0) << words.err;
  EXPECT_EQ(tree.read("-P.MUG"), "-P.MUG," + today() + ",002,001\r\n,CPYX\r\n-P      ,D\r\n");
}

// A program as shops write them: mixed case, both layouts of SQL INCLUDE.
void write_mixed_shop(const Tree& tree) {
  tree.write("src/PAY.CBL",
             source({"IDENTIFICATION DIVISION.", "PROGRAM-ID. PAY.", "Data Division.",
                     "WORKING-STORAGE SECTION.", "    Copy custrec.", "    COPY DATEUTIL.",
                     "    EXEC SQL INCLUDE SQLCA END-EXEC.", "    EXEC SQL"}) +
                 "      *   a comment between\n" +
                 source({"", "       INCLUDE DCLEMP", "    END-EXEC.", "PROCEDURE DIVISION.",
                         "    GOBACK."}));
  tree.write("src/INV.CBL",
             source({"DATA DIVISION.", "    COPY CUSTREC.", "    exec sql include DCLINV end-exec.",
                     "    EXEC SQL DECLARE X CURSOR END-EXEC.", "    INCLUDE NOTSQL."}));
  tree.write("cpy/CUSTREC.CPY", source({"01 CUST.", "    copy ADDRESS."}));
  tree.write("cpy/ADDRESS.CPY", "");
  tree.write("cpy/DATEUTIL.CPY", "");
  tree.write("cpy/SQLCA.CPY", "");
  tree.write("cpy/DCLEMP.CPY", "");
  tree.write("cpy/DCLINV.CPY", "");
  tree.write("cpy/NOTSQL.CPY", "");
}

// The three uncounted COPY statements are custrec and DATEUTIL in PAY and ADDRESS in CUSTREC.CPY;
// DATEUTIL is in capitals but follows the mixed-case division header. Files named by uncounted
// statements, such as ADDRESS.CPY, are not reported as unused, so NOTSQL.CPY stands alone in that
// note.
TEST(Options, CaseAndSqlIncludeCountWhatTheyName) {
  struct Case {
    std::vector<std::string> options;
    std::string matrix;  // heading and rows
    std::string err;
  } cases[] = {
      // Without options PAY's mixed-case DATA DIVISION leaves recognition
      // off; INV counts its capital COPY only.
      {{},
       ",CUSTREC\r\nINV     ,D\r\nPAY     ,\r\n",
       "mbrgrid: 3 COPY statements in other letter case were not counted (the first in PAY.CBL, "
       "line 5); --any-case counts them\n"
       "mbrgrid: 3 EXEC SQL INCLUDE statements were not counted (the first in INV.CBL, line 3); "
       "--sql-include counts them\n"
       "mbrgrid: 1 copy-member file is used by no program: NOTSQL.CPY\n"},
      {{"--any-case"},
       ",ADDRESS ,CUSTREC ,DATEUTIL\r\nINV     ,I,D,\r\nPAY     ,I,D,D\r\n",
       "mbrgrid: 3 EXEC SQL INCLUDE statements were not counted (the first in INV.CBL, line 3); "
       "--sql-include counts them\n"
       "mbrgrid: 1 copy-member file is used by no program: NOTSQL.CPY\n"},
      {{"--modern"},
       ",ADDRESS ,CUSTREC ,DATEUTIL,DCLEMP  ,DCLINV  ,SQLCA\r\nINV     ,I,D, , ,D,\r\n"
       "PAY     ,I,D,D,D, ,D\r\n",
       "mbrgrid: 1 copy-member file is used by no program: NOTSQL.CPY\n"},
  };
  for (const Case& c : cases) {
    Tree tree;
    write_mixed_shop(tree);
    std::vector<std::string> arguments = c.options;
    arguments.push_back("src/*.CBL");
    arguments.push_back("cpy/*.CPY");
    RunResult run = tree.run(arguments);
    SCOPED_TRACE(c.options.empty() ? "no options" : c.options[0]);
    EXPECT_EQ(run.status, 0);
    std::string matrix = tree.read("src/" + today() + ".MUG");
    EXPECT_EQ(matrix.substr(matrix.find("\r\n") + 2), c.matrix);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(Options, NoLimitsKeepsNamesWholeAndCountsInFull) {
  Tree tree;
  const std::string long_member = "CUSTOMER-MASTER-RECORD-LAYOUT-WITH-HISTORY-2026";  // 47
  std::string big = line("DATA DIVISION.") + "\n" + line("COPY " + long_member + ".") + "\n" +
                    line("COPY ABCDEFGHIJ.") + "\n";
  // Gives M1000 to M4999, 4000 names of equal width, so that their sorted order is the numeric
  // one. With the two names above that makes 4002 columns.
  for (int i = 0; i < 4000; ++i) big += line("COPY M" + std::to_string(1000 + i) + ".") + "\n";
  tree.write("src/ACCOUNTS-RECEIVABLE.CBL", big);
  tree.write("src/AB.CBL", source({"DATA DIVISION.", "COPY ABCDEFGHIJ."}));
  tree.write("cpy/ABCDEFGHIJ.CPY", "");
  RunResult run = tree.run({"--no-limits", "src/*.CBL", "cpy/*.CPY"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find("Overflow"), std::string::npos);
  std::string matrix = tree.read("src/" + today() + ".MUG");
  std::string title = matrix.substr(0, matrix.find("\r\n"));
  EXPECT_EQ(title, "src/" + today() + ".MUG," + today() + ",003,4002");
  // The sums below count a comma with each name: 11 for ABCDEFGHIJ, 1 + 47 for the long member,
  // and 9 for each M name padded to eight. M4999 comes last and lacks its three spaces, so the
  // line has 59 + 36000 - 3 = 36056 characters.
  std::string heading = matrix.substr(title.size() + 2);
  heading = heading.substr(0, heading.find("\r\n"));
  // Nothing is cut: the heading names all 4002 columns, names shorter than 8
  // padded.
  EXPECT_EQ(heading.substr(0, 11 + 1 + long_member.size() + 9),
            ",ABCDEFGHIJ," + long_member + ",M1000   ");
  // The last name loses its padding with the line's trailing spaces.
  EXPECT_EQ(heading.size(), 11u + 1 + long_member.size() + 4000 * 9 - 3);
  // AB copies just the first column's member, so blanks follow its D; the other program copies
  // each of the first three columns' members, and its 19-letter name is not cut.
  EXPECT_NE(matrix.find("\r\nAB      ,D, , "), std::string::npos);
  EXPECT_NE(matrix.find("\r\nACCOUNTS-RECEIVABLE,D,D,D"), std::string::npos);

  // With the limits, the same tree overflows, names are cut and the status
  // says that something was not held.
  RunResult limited = tree.run({"src/*.CBL", "cpy/*.CPY"});
  EXPECT_EQ(limited.status, 2);
  EXPECT_NE(limited.out.find(">>>>> Internal Table Overflow"), std::string::npos);
}

// One thread or many, a run writes the same bytes: console, notes, status
// and output, limits and their lines included.
TEST(Jobs, EveryNumberOfJobsWritesTheSameBytes) {
  Tree tree;
  write_mixed_shop(tree);
  std::string big = line("DATA DIVISION.") + "\n";
  // 4100 members are more than the 4002 that overflow in the test above, so the first call also
  // compares the lines about limits.
  for (int i = 0; i < 4100; ++i) big += line("COPY M" + std::to_string(1000 + i) + ".") + "\n";
  tree.write("src/BIG.CBL", big);
  // Of these programs 100 copy CUSTREC in capitals and 200 copy dateutil in lower case, which
  // gives many files to share among the threads and, without --modern, many uncounted statements
  // to note in a stable order.
  for (int i = 0; i < 300; ++i) {
    tree.write("src/Q" + std::to_string(100 + i) + ".CBL",
               source({"DATA DIVISION.", i % 3 == 0 ? "COPY CUSTREC." : "copy dateutil."}));
  }
  const std::vector<std::vector<std::string>> calls = {
      {"src/*.CBL", "cpy/*.CPY"},
      {"--modern", "src/*.CBL", "cpy/*.CPY"},
      {"--modern", "--format", "pairs", "-o", "out.csv", "src/*.CBL", "cpy/*.CPY"},
  };
  for (const auto& call : calls) {
    std::vector<RunResult> runs;
    std::vector<std::string> outputs;
    for (const char* jobs : {"--jobs=1", "--jobs=3", "--jobs=8"}) {
      std::vector<std::string> arguments = call;
      arguments.insert(arguments.begin(), jobs);
      runs.push_back(tree.run(arguments));
      // The number of words tells which file to read: just the call with -o has more than three. A
      // new call of that length without -o out.csv needs another test here. Each output is read at
      // once because the next run writes to the same name.
      outputs.push_back(call.size() > 3 ? tree.read("out.csv")
                                        : tree.read("src/" + today() + ".MUG"));
    }
    // The run with one job is the yardstick. Only equality is asked, not a given status, since the
    // overflowing tree need not end with 0.
    for (std::size_t i = 1; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].status, runs[0].status) << call[0];
      EXPECT_EQ(runs[i].out, runs[0].out) << call[0];
      EXPECT_EQ(runs[i].err, runs[0].err) << call[0];
      EXPECT_EQ(outputs[i], outputs[0]) << call[0];
    }
    // Three empty outputs would be equal too, so the comparison alone would not show that anything
    // was written.
    EXPECT_FALSE(outputs[0].empty());
  }
}

}  // namespace
}  // namespace mbrgrid::e2e
