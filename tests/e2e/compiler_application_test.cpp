// An application in the shape of a real GnuCOBOL code base, end to end:
// function prototypes copied in REPOSITORY, SELECT clauses in FILE-CONTROL,
// `>> SOURCE FORMAT IS FREE` and `$SET SOURCEFORMAT"FREE"`, literal names
// with paths, library literals naming folders, COPY over lines, copybooks
// nested three deep and one switching its own form, fixed and free files
// mixed, two folders holding copybooks of the same names. Under --modern
// each program brings in the files the table says, which are those
// `cobc -E` includes where GnuCOBOL is installed, and --changed of a
// copybook lists the programs that include it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compiler_run.h"
#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

using Includes = std::map<std::string, std::set<std::string>>;

// The application's files, by path.
const std::vector<std::pair<std::string, std::string>>& application() {
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"src/prog01.cob",
       "       IDENTIFICATION DIVISION.\n"
       "       PROGRAM-ID. PROG01.\n"
       "       ENVIRONMENT DIVISION.\n"
       "       CONFIGURATION SECTION.\n"
       "       REPOSITORY.\n"
       "           COPY \"proto-date.cpy\".\n"
       "           .\n"
       "       INPUT-OUTPUT SECTION.\n"
       "       FILE-CONTROL.\n"
       "           COPY selcust.\n"
       "       DATA DIVISION.\n"
       "       FILE SECTION.\n"
       "       COPY fdcust.\n"
       "       PROCEDURE DIVISION.\n"
       "           STOP RUN.\n"},
      {"src/prog02.cob",
       "       >> SOURCE FORMAT IS FREE\n"
       "IDENTIFICATION DIVISION.\n"
       "PROGRAM-ID. PROG02.\n"
       "ENVIRONMENT DIVISION.\n"
       "CONFIGURATION SECTION.\n"
       "REPOSITORY.\n"
       "COPY \"proto-util.cpy\".\n"
       ".\n"
       "INPUT-OUTPUT SECTION.\n"
       "FILE-CONTROL.\n"
       "COPY selord.\n"
       "DATA DIVISION.\n"
       "FILE SECTION.\n"
       "COPY fdord.\n"
       "PROCEDURE DIVISION.\n"
       "STOP RUN.\n"},
      {"src/prog03.cob",
       "      $SET SOURCEFORMAT\"FREE\"\n"
       "IDENTIFICATION DIVISION.\n"
       "PROGRAM-ID. PROG03.\n"
       "DATA DIVISION.\n"
       "WORKING-STORAGE SECTION.\n"
       "COPY wsnames.\n"
       "COPY errmsg.\n"
       "PROCEDURE DIVISION.\n"
       "STOP RUN.\n"},
      {"src/prog04.cob",
       "       IDENTIFICATION DIVISION.\n"
       "       PROGRAM-ID. PROG04.\n"
       "       DATA DIVISION.\n"
       "       WORKING-STORAGE SECTION.\n"
       "       COPY \"sub/rec.cpy\".\n"
       "       PROCEDURE DIVISION.\n"
       "           STOP RUN.\n"},
      {"src/prog05.cob",
       "       IDENTIFICATION DIVISION.\n"
       "       PROGRAM-ID. PROG05.\n"
       "       DATA DIVISION.\n"
       "       WORKING-STORAGE SECTION.\n"
       "       COPY \"wsnames.cpy\" IN \"../copybooks\".\n"
       "       PROCEDURE DIVISION.\n"
       "           STOP RUN.\n"},
      {"src/prog06.cob",
       "       IDENTIFICATION DIVISION.\n"
       "       PROGRAM-ID. PROG06.\n"
       "       DATA DIVISION.\n"
       "       WORKING-STORAGE SECTION.\n"
       "       COPY\n"
       "           wsnames\n"
       "           .\n"
       "       COPY errmsg\n"
       "           .\n"
       "       PROCEDURE DIVISION.\n"
       "           STOP RUN.\n"},
      {"src/prog07.cob",
       "       IDENTIFICATION DIVISION.\n"
       "       PROGRAM-ID. PROG07.\n"
       "       DATA DIVISION.\n"
       "       WORKING-STORAGE SECTION.\n"
       "       COPY freecopy.\n"
       "       COPY custrec.\n"
       "       PROCEDURE DIVISION.\n"
       "           STOP RUN.\n"},
      {"src/prog08.cob",
       "000100 IDENTIFICATION DIVISION.                                         PROG08\n"
       "000200 PROGRAM-ID. PROG08.                                              PROG08\n"
       "000300 DATA DIVISION.                                                   PROG08\n"
       "000400 WORKING-STORAGE SECTION.                                         PROG08\n"
       "000500     COPY errmsg.                                                 PROG08\n"
       "000600*    COPY unused.                                                 PROG08\n"
       "000700 PROCEDURE DIVISION.                                              PROG08\n"
       "000800     STOP RUN.                                                    PROG08\n"},
      {"src/prog09.cob",
       "       IDENTIFICATION DIVISION.\n"
       "       PROGRAM-ID. PROG09.\n"
       "       ENVIRONMENT DIVISION.\n"
       "       INPUT-OUTPUT SECTION.\n"
       "       FILE-CONTROL.\n"
       "           COPY selcust.\n"
       "           COPY selord.\n"
       "       DATA DIVISION.\n"
       "       FILE SECTION.\n"
       "           COPY fdcust.\n"
       "           COPY fdord.\n"
       "       PROCEDURE DIVISION.\n"
       "           STOP RUN.\n"},
      {"src/prog10.cob",
       "       IDENTIFICATION DIVISION.\n"
       "       PROGRAM-ID. PROG10.\n"
       "       DATA DIVISION.\n"
       "       WORKING-STORAGE SECTION.\n"
       "       >>SOURCE FREE\n"
       "COPY wsnames.\n"
       ">>SOURCE FIXED\n"
       "       COPY \"sub/rec.cpy\".\n"
       "       PROCEDURE DIVISION.\n"
       "           STOP RUN.\n"},
      {"src/prog11.cob",
       "       identification division.\n"
       "       program-id. prog11.\n"
       "       environment division.\n"
       "       configuration section.\n"
       "       repository.\n"
       "           copy proto-util.\n"
       "           copy proto-date.\n"
       "           .\n"
       "       data division.\n"
       "       working-storage section.\n"
       "           copy custaddr.\n"
       "       procedure division.\n"
       "           stop run.\n"},
      {"src/prog12.cob",
       "       IDENTIFICATION DIVISION.\n"
       "       PROGRAM-ID. PROG12.\n"
       "       DATA DIVISION.\n"
       "       WORKING-STORAGE SECTION.\n"
       "       COPY wsnames\n"
       "           REPLACING ==WS-NAME==\n"
       "                  BY ==WS-OTHER==.\n"
       "       COPY errmsg OF\n"
       "           \"../other\".\n"
       "       PROCEDURE DIVISION.\n"
       "           STOP RUN.\n"},
      {"copybooks/custaddr.cpy", "           05  CUST-ADDR PIC X(40).\n"},
      {"copybooks/custrec.cpy",
       "       01  CUST-REC.\n"
       "           COPY custaddr.\n"},
      {"copybooks/errmsg.cpy", "       01  ERR-MSG PIC X(30).\n"},
      {"copybooks/fdcust.cpy",
       "       FD  CUST-FILE.\n"
       "       COPY custrec.\n"},
      {"copybooks/fdord.cpy",
       "       FD  ORD-FILE.\n"
       "       01  ORD-REC PIC X(80).\n"},
      {"copybooks/freecopy.cpy",
       "       >>SOURCE FORMAT FREE\n"
       "01 FREE-REC.\n"
       "  COPY custaddr.\n"
       ">>SOURCE FORMAT FIXED\n"},
      {"copybooks/proto-date.cpy", "       FUNCTION DATE-FMT\n"},
      {"copybooks/proto-util.cpy", "       FUNCTION UTIL-TRIM\n"},
      {"copybooks/selcust.cpy",
       "           SELECT CUST-FILE ASSIGN TO \"cust.dat\"\n"
       "               ORGANIZATION IS LINE SEQUENTIAL.\n"},
      {"copybooks/selord.cpy",
       "           SELECT ORD-FILE ASSIGN TO \"ord.dat\"\n"
       "               ORGANIZATION IS LINE SEQUENTIAL.\n"},
      {"copybooks/unused.cpy", "       01  NEVER PIC X.\n"},
      {"copybooks/wsnames.cpy", "       01  WS-NAME PIC X(20).\n"},
      {"copybooks/sub/rec.cpy", "       01  SUB-REC PIC X(10).\n"},
      {"other/errmsg.cpy", "       01  OTHER-ERR PIC X(30).\n"},
      {"other/wsnames.cpy", "       01  OTHER-NAME PIC X(20).\n"},
  };
  return files;
}

// What each program includes, as the compiler says.
const Includes& expected() {
  // Each set is the whole chain, not just the COPY statements of the program itself: prog01 names
  // proto-date, selcust and fdcust, fdcust copies custrec and custrec copies custaddr, which makes
  // five files. Only prog12 takes a file from other/, because its COPY errmsg names that folder. A
  // program that includes nothing must not be listed with an empty set, since tool_includes makes
  // no entry for such a program and the maps would differ.
  static const Includes includes = {
      {"src/prog01.cob",
       {"copybooks/custaddr.cpy", "copybooks/custrec.cpy", "copybooks/fdcust.cpy",
        "copybooks/proto-date.cpy", "copybooks/selcust.cpy"}},
      {"src/prog02.cob",
       {"copybooks/fdord.cpy", "copybooks/proto-util.cpy", "copybooks/selord.cpy"}},
      {"src/prog03.cob", {"copybooks/errmsg.cpy", "copybooks/wsnames.cpy"}},
      {"src/prog04.cob", {"copybooks/sub/rec.cpy"}},
      {"src/prog05.cob", {"copybooks/wsnames.cpy"}},
      {"src/prog06.cob", {"copybooks/errmsg.cpy", "copybooks/wsnames.cpy"}},
      {"src/prog07.cob",
       {"copybooks/custaddr.cpy", "copybooks/custrec.cpy", "copybooks/freecopy.cpy"}},
      {"src/prog08.cob", {"copybooks/errmsg.cpy"}},
      {"src/prog09.cob",
       {"copybooks/custaddr.cpy", "copybooks/custrec.cpy", "copybooks/fdcust.cpy",
        "copybooks/fdord.cpy", "copybooks/selcust.cpy", "copybooks/selord.cpy"}},
      {"src/prog10.cob", {"copybooks/sub/rec.cpy", "copybooks/wsnames.cpy"}},
      {"src/prog11.cob",
       {"copybooks/custaddr.cpy", "copybooks/proto-date.cpy", "copybooks/proto-util.cpy"}},
      {"src/prog12.cob", {"copybooks/wsnames.cpy", "other/errmsg.cpy"}},
  };
  return includes;
}

// The order matters: errmsg.cpy and wsnames.cpy exist in both folders, and the table expects an
// unqualified COPY to take the one under copybooks, whose pattern comes first. The ** has to reach
// copybooks/sub/rec.cpy as well as the files directly in copybooks. --copy takes the word after
// it, so those two must stay together. Both tests append to a copy of this list.
const std::vector<std::string> kPatterns = {"src/*.cob", "copybooks/**/*.cpy", "--copy",
                                            "other/*.cpy", "--modern"};

// Has to come before any run of the tool or of cobc in the tree, as both read these files from
// there.
void write_application(const Tree& tree) {
  for (const auto& [path, text] : application()) tree.write(path, text);
}

// The member files each program brings in by the pairs answer.
Includes tool_includes(const Tree& tree) {
  std::vector<std::string> arguments = kPatterns;
  // The pairs go to standard output, where run.out picks them up, so no answer file has to be
  // found in the tree.
  arguments.insert(arguments.end(), {"--format", "pairs", "-o", "-"});
  const RunResult run = tree.run(arguments);
  // An EXPECT because an ASSERT cannot be used in a function that returns a value. After a failed
  // run the parsing goes on with whatever was printed, and the message shows the tool's own error
  // text.
  EXPECT_EQ(run.status, 0) << run.err;
  Includes includes;
  std::istringstream lines(run.out);
  std::string text;
  std::getline(lines, text);  // the heading
  while (std::getline(lines, text)) {
    // getline cuts at the line feed only, so a line ended by CR LF still carries its carriage
    // return, right behind the last field, which is the path to be compared.
    if (text.ends_with('\r')) text.pop_back();
    const std::vector<std::string> fields = quoted_csv_fields(text);
    // Field 4 is the program and field 5 the file it brings in. The size is tested first so that a
    // short line is never indexed. A row with an empty file is skipped before the map is touched,
    // so it leaves no empty set behind, and the set folds a file that is reported twice for one
    // program.
    if (fields.size() == 6 && !fields[5].empty()) includes[fields[4]].insert(fields[5]);
  }
  return includes;
}

TEST(CompilerApplication, ModernGivesThePairsTheCompilerIncludes) {
  Tree tree;
  write_application(tree);
  // Compared before the compiler is looked for, so the tool is held to the table on machines
  // without cobc too. The skip below leaves the test at once but does not hide a failure recorded
  // here.
  EXPECT_EQ(tool_includes(tree), expected());
  if (!have_compiler()) {
    GTEST_SKIP() << "cobc (GnuCOBOL) is not installed: the table is not checked "
                    "against the compiler";
  }
  for (const auto& [program, files] : expected()) {
    SCOPED_TRACE(program);
    // The empty folder adds no cd, so the program is named by its path from the root, just as in
    // the table. The -I folders repeat the order of kPatterns, copybooks before other; swapped, a
    // plain COPY errmsg could resolve to the other folder's file.
    const std::vector<std::string> included =
        compiler_includes(tree, "", "-I copybooks -I other", program);
    EXPECT_EQ(std::set<std::string>(included.begin(), included.end()), files);
  }
}

// Reads the table backwards, from a copybook to its programs. The three cases differ in depth:
// custaddr.cpy reaches prog01 and prog09 through fdcust and custrec, prog07 through freecopy and
// custrec, and prog11 directly, while proto-date.cpy and selord.cpy are copied by the programs
// themselves.
TEST(CompilerApplication, AChangedCopybookListsEveryProgramThatIncludesIt) {
  Tree tree;
  write_application(tree);
  for (const std::string changed :
       {"copybooks/custaddr.cpy", "copybooks/proto-date.cpy", "copybooks/selord.cpy"}) {
    SCOPED_TRACE(changed);
    // A fresh copy for each copybook, so that the --changed of one round does not carry over into
    // the next.
    std::vector<std::string> arguments = kPatterns;
    arguments.insert(arguments.end(), {"--changed", changed, "-o", "-"});
    const RunResult run = tree.run(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string programs;
    // The map is walked in the order of its keys, so the wanted answer is sorted by path, one
    // program a line. For copybooks/selord.cpy that gives src/prog02.cob and then src/prog09.cob.
    for (const auto& [program, files] : expected()) {
      if (files.contains(changed)) programs += program + "\n";
    }
    // The whole output is compared, so an extra line, another order or a missing last newline
    // fails as well.
    EXPECT_EQ(run.out, programs);
  }
}

}  // namespace
}  // namespace mbrgrid::e2e
