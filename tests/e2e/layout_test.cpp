// Code bases as they are laid out: programs in nested folders, copy libraries
// searched in order, and the quiet console; compared with the same files
// copied flat by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

namespace fs = std::filesystem;

// An application: programs in three nested folders, copy members in three
// libraries (copylib, common, and the cpy folders of the sub-applications),
// EMPREC in two of them with different nested members, a hidden folder and a
// link to a folder outside holding programs that must not be read.
struct Member {
  std::string_view library_path;  // where it stands in the tree
  std::string_view flat_name;     // its name in the flat copy; empty: left out
  std::string content;
};

const std::vector<Member>& programs() {
  static const std::vector<Member> files = {
      {"app/batch/payroll.cbl", "PAYROLL.CBL",
       source({"DATA DIVISION.", "COPY EMPREC.", "COPY DATEUTIL."})},
      {"app/batch/month/monthend.cbl", "MONTHEND.CBL",
       source({"DATA DIVISION.", "COPY TAXTAB.", "COPY EMPREC."})},
      {"app/online/custinq.cbl", "CUSTINQ.CBL",
       source({"DATA DIVISION.", "COPY CUSTREC.", "COPY DFHAID."})},
  };
  return files;
}

const std::vector<Member>& members() {
  static const std::vector<Member> files = {
      {"copylib/emprec.cpy", "EMPREC.CPY", source({"COPY ADDRESS."})},
      {"copylib/address.cpy", "ADDRESS.CPY", source({"05 STREET PIC X(30)."})},
      // The second library's EMPREC loses: its OLDADDR is never marked.
      {"common/emprec.cpy", "", source({"COPY OLDADDR."})},
      {"common/oldaddr.cpy", "OLDADDR.CPY", source({"05 LINE1 PIC X(30)."})},
      {"common/dateutil.cpy", "DATEUTIL.CPY", source({"01 D PIC 9(8)."})},
      {"app/batch/cpy/taxtab.cpy", "TAXTAB.CPY", source({"COPY DATEUTIL."})},
      {"app/online/cpy/custrec.cpy", "CUSTREC.CPY", source({"COPY ADDRESS."})},
  };
  return files;
}

// The tree, and beside it the flat copy with the clash settled by hand.
void write_application(const Tree& tree) {
  for (const Member& file : programs()) {
    tree.write(file.library_path, file.content);
    tree.write("flat/src/" + std::string(file.flat_name), file.content);
  }
  for (const Member& file : members()) {
    tree.write(file.library_path, file.content);
    if (!file.flat_name.empty())
      tree.write("flat/cpy/" + std::string(file.flat_name), file.content);
  }
  tree.write("app/.old/legacy.cbl", source({"DATA DIVISION.", "COPY LEGACY."}));
  tree.write("vendor/vendprog.cbl", source({"DATA DIVISION.", "COPY VENDREC."}));
  fs::create_directory_symlink("../vendor", tree.path("app/vendor"));
  // A link back up would make a walk that follows links go round for ever.
  fs::create_directory_symlink("..", tree.path("app/online/up"));
}

const std::vector<std::string> kLibraries = {"app/**/*.cbl", "copylib/*.cpy", "--copy",
                                             "common/*.cpy", "--copy",        "app/**/cpy/*.cpy"};

// The matrix without its title line, which names the file and counts them.
std::string body(const std::string& matrix) {
  return matrix.substr(matrix.find("\r\n") + 2);
}

TEST(Layout, ANestedTreeWithLibrariesInOrderGivesTheMatrixOfItsFlatCopy) {
  Tree tree;
  write_application(tree);
  RunResult nested = tree.run(kLibraries);
  EXPECT_EQ(nested.status, 0) << nested.err;
  // Files of a tree show their folders; the first library's EMPREC comes
  // first; the hidden folder and the links are not entered.
  EXPECT_EQ(nested.out,
            banner() + progress("batch/month/MONTHEND.CBL") + progress("batch/PAYROLL.CBL") +
                progress("online/CUSTINQ.CBL") + progress("ADDRESS.CPY") + progress("EMPREC.CPY") +
                progress("DATEUTIL.CPY") + progress("EMPREC.CPY") + progress("OLDADDR.CPY") +
                progress("batch/cpy/TAXTAB.CPY") + progress("online/cpy/CUSTREC.CPY") +
                closing("app/" + today() + ".MUG"));

  RunResult flat = tree.run({"flat/src/*.cbl", "flat/cpy/*.cpy"});
  ASSERT_EQ(flat.status, 0) << flat.err;
  const std::string nested_matrix = tree.read("app/" + today() + ".MUG");
  const std::string flat_matrix = tree.read("flat/src/" + today() + ".MUG");
  EXPECT_EQ(body(nested_matrix), body(flat_matrix));
  EXPECT_EQ(body(flat_matrix),
            ",ADDRESS ,CUSTREC ,DATEUTIL,DFHAID  ,EMPREC  ,TAXTAB\r\n"
            "CUSTINQ ,I,D, ,D, ,\r\n"
            "MONTHEND,I, ,I, ,D,D\r\n"
            "PAYROLL ,I, ,D, ,D,\r\n");
  // One file more was read: the second library's EMPREC.
  EXPECT_EQ(nested_matrix.substr(0, nested_matrix.find("\r\n")),
            "app/" + today() + ".MUG," + today() + ",010,006");
  EXPECT_EQ(flat_matrix.substr(0, flat_matrix.find("\r\n")),
            "flat/src/" + today() + ".MUG," + today() + ",009,006");
}

TEST(Layout, AnAddedPatternThatFindsNothingIsNotedAndTheMatrixIsWritten) {
  const struct {
    std::vector<std::string> arguments;
    std::string note;
  } cases[] = {
      {{"--copy", "nolib/*.cpy"}, "mbrgrid: no copy-member file matches --copy nolib/*.cpy\n"},
      {{"--programs=app/**/*.cob"}, "mbrgrid: no program file matches --programs app/**/*.cob\n"},
  };
  for (const auto& c : cases) {
    Tree tree;
    write_application(tree);
    std::vector<std::string> arguments = kLibraries;
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunResult run = tree.run(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.substr(0, c.note.size()), c.note);
    EXPECT_EQ(run.out.find("not Found"), std::string::npos);
    EXPECT_NE(run.out.find(closing("app/" + today() + ".MUG")), std::string::npos);
    EXPECT_TRUE(tree.exists("app/" + today() + ".MUG"));
  }
}

TEST(Layout, AFileFoundByTwoPatternsOfAKindIsReadOnceAndByBothKindsTwice) {
  Tree tree;
  tree.write("src/pay.cbl", source({"DATA DIVISION.", "COPY EMPREC."}));
  tree.write("src/emprec.cbl", source({"01 E PIC X."}));
  tree.write("cpy/emprec.cpy", source({"COPY ADDRESS."}));
  tree.write("cpy/address.cpy", "");
  RunResult run = tree.run({"src/*.cbl", "src/emprec.cbl", "--programs", "src/pay.cbl", "--copy",
                            "**/*.cpy", "--copy", "cpy/*.cpy"});
  EXPECT_EQ(run.status, 0) << run.err;
  // emprec.cbl is a program and the first EMPREC; the copy libraries after
  // it add only the files not found before.
  EXPECT_EQ(run.out, banner() + progress("EMPREC.CBL") + progress("PAY.CBL") +
                         progress("EMPREC.CBL") + progress("cpy/ADDRESS.CPY") +
                         progress("cpy/EMPREC.CPY") + closing("src/" + today() + ".MUG"));
  EXPECT_EQ(body(tree.read("src/" + today() + ".MUG")), ",EMPREC\r\nEMPREC  ,\r\nPAY     ,D\r\n");
}

TEST(Layout, AQuietRunSaysNothingWhenCompleteAndEverythingWhenNot) {
  Tree tree;
  write_application(tree);
  std::vector<std::string> arguments = kLibraries;
  arguments.push_back("-q");
  RunResult quiet = tree.run(arguments);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  // Standard error is no terminal here: no progress line; and the notes a
  // complete run has are not shown.
  EXPECT_EQ(quiet.err, "");
  EXPECT_NE(tree.run(kLibraries).err, "") << "the tree should give notes to hold back";

  // Not complete: the notes of the run, as a run without -q gives them; no
  // closing line.
  std::vector<std::string> lacking = kLibraries;
  lacking.insert(lacking.end(), {"--copy", "nolib/*.cpy"});
  RunResult normal = tree.run(lacking);
  lacking.push_back("-q");
  RunResult quiet_lacking = tree.run(lacking);
  EXPECT_EQ(quiet_lacking.status, 2);
  EXPECT_EQ(normal.status, 2);
  EXPECT_EQ(quiet_lacking.out, "");
  EXPECT_EQ(quiet_lacking.err, normal.err);
  EXPECT_NE(quiet_lacking.err.find("--copy nolib/*.cpy"), std::string::npos) << quiet_lacking.err;

  RunResult not_found = tree.run({"--quiet", "app/**/*.cbl", "nolib/*.cpy"});
  EXPECT_EQ(not_found.status, 1);
  EXPECT_EQ(not_found.out, ">>>>> Tirget File(Source or Copy) not Found\n");
  EXPECT_EQ(not_found.err, "mbrgrid: no copy-member file matches nolib/*.cpy\n");
}

}  // namespace
}  // namespace mbrgrid::e2e
