// Repositories as they are laid out: one folder per application with its
// own programs and copybooks, searched by wildcards in folder parts and by
// copy patterns of each program's folder; a copy folder inside the program
// tree; and a real git history in which a sub-application is deleted and
// files are renamed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

// Three applications, each with cbl/ and cpy/, whose copybooks clash by
// name: EMPREC is in all three, each copying a different member, and ADDR
// in pay and bill. DATES is common to all.
//   pay:   PAY1 copies EMPREC (which copies ADDR) and DATES; PAY2 copies ADDR.
//   stock: STK1 copies EMPREC (which copies ITEM); STK2 copies COPAU00.
//   bill:  BILL1 copies EMPREC (which copies ADDR and COPAU00) and DATES.
// bill's COPAU00 is its own; stock's is in stock/cpy.
void write_applications(const Tree& tree) {
  tree.write("app/pay/cbl/pay1.cbl", source({"DATA DIVISION.", "COPY EMPREC.", "COPY DATES."}));
  tree.write("app/pay/cbl/pay2.cbl", source({"DATA DIVISION.", "COPY ADDR."}));
  tree.write("app/pay/cpy/emprec.cpy", source({"COPY ADDR."}));
  tree.write("app/pay/cpy/addr.cpy", source({"05 STREET PIC X(30)."}));
  tree.write("app/stock/cbl/stk1.cbl", source({"DATA DIVISION.", "COPY EMPREC."}));
  tree.write("app/stock/cbl/stk2.cbl", source({"DATA DIVISION.", "COPY COPAU00."}));
  tree.write("app/stock/cpy/emprec.cpy", source({"COPY ITEM."}));
  tree.write("app/stock/cpy/item.cpy", source({"05 ITEM-NO PIC 9(6)."}));
  tree.write("app/stock/cpy/copau00.cpy", source({"05 AU PIC X."}));
  tree.write("app/bill/cbl/bill1.cbl", source({"DATA DIVISION.", "COPY EMPREC.", "COPY DATES."}));
  tree.write("app/bill/cpy/emprec.cpy", source({"COPY ADDR.", "COPY COPAU00."}));
  tree.write("app/bill/cpy/addr.cpy", source({"05 BILL-TO PIC X(40)."}));
  tree.write("app/bill/cpy/copau00.cpy", source({"05 AU2 PIC X."}));
  tree.write("common/dates.cpy", source({"01 D PIC 9(8)."}));
}

const std::vector<std::string> kApplications = {"pay", "stock", "bill"};

// The pair lines of a pairs answer on standard output, without the heading.
std::multiset<std::string> pair_lines(const RunResult& run) {
  std::multiset<std::string> lines;
  std::stringstream in(run.out);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.insert(line);
  }
  return lines;
}

// What the applications give each alone, in one set.
std::multiset<std::string> pairs_of_each_alone(const Tree& tree) {
  std::multiset<std::string> all;
  for (const std::string& application : kApplications) {
    RunResult alone =
        tree.run({"-q", "--format", "pairs", "-o", "-", "app/" + application + "/cbl/*.cbl",
                  "app/" + application + "/cpy/*.cpy", "--copy", "common/*.cpy"});
    EXPECT_EQ(alone.status, 0) << application << ": " << alone.err;
    const std::multiset<std::string> lines = pair_lines(alone);
    all.insert(lines.begin(), lines.end());
  }
  return all;
}

TEST(Repository, OneRunGivesEachApplicationTheCopybooksItGivesAlone) {
  Tree tree;
  write_applications(tree);
  const std::multiset<std::string> alone = pairs_of_each_alone(tree);
  ASSERT_EQ(alone.size(), 11u);

  RunResult together = tree.run({"--format", "pairs", "-o", "-", "app/*/cbl/*.cbl",
                                 "{dir}/../cpy/*.cpy", "--copy", "common/*.cpy"});
  EXPECT_EQ(together.status, 0) << together.err;
  EXPECT_EQ(pair_lines(together), alone);
  // No file hides another: each is its own application's.
  EXPECT_EQ(together.err.find("hidden"), std::string::npos) << together.err;
  // The members of many folders show where each stands, in the order of
  // the programs' folders.
  EXPECT_NE(
      together.err.find(progress("app/bill/cpy/ADDR.CPY") + progress("app/bill/cpy/COPAU00.CPY") +
                        progress("app/bill/cpy/EMPREC.CPY") + progress("app/pay/cpy/ADDR.CPY")),
      std::string::npos)
      << together.err;

  // One search order for the whole repository gives the programs of two
  // applications another's copybooks.
  RunResult one_order = tree.run({"--format", "pairs", "-o", "-", "app/*/cbl/*.cbl",
                                  "app/*/cpy/*.cpy", "--copy", "common/*.cpy"});
  EXPECT_NE(pair_lines(one_order), alone);
  EXPECT_NE(one_order.err.find("hidden by an earlier file"), std::string::npos);
}

TEST(Repository, TheCopyLibraryOfTheFolderComesBeforeTheRunsSearchOrder) {
  Tree tree;
  write_applications(tree);
  // A common EMPREC, found first by the run's order, loses to each
  // application's own; a program folder without a copy folder of its own
  // gets the common one.
  tree.write("common/emprec.cpy", source({"01 COMMON-EMP PIC X."}));
  tree.write("tools/cbl/tool1.cbl", source({"DATA DIVISION.", "COPY EMPREC."}));
  RunResult run = tree.run({"-q", "--format", "pairs", "-o", "-", "app/*/cbl/*.cbl", "common/*.cpy",
                            "--programs", "tools/cbl/*.cbl", "--copy", "{dir}/../cpy/*.cpy"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::multiset<std::string> lines = pair_lines(run);
  for (const char* line : {"PAY1,EMPREC,D,,app/pay/cbl/pay1.cbl,app/pay/cpy/emprec.cpy",
                           "STK1,EMPREC,D,,app/stock/cbl/stk1.cbl,app/stock/cpy/emprec.cpy",
                           "BILL1,COPAU00,I,EMPREC,app/bill/cbl/bill1.cbl,app/bill/cpy/copau00.cpy",
                           "TOOL1,EMPREC,D,,tools/cbl/tool1.cbl,common/emprec.cpy"}) {
    EXPECT_EQ(lines.count(line), 1u) << line << "\n" << run.out;
  }
}

TEST(Repository, FolderWildcardsThatFindNothingSayWhy) {
  Tree tree;
  write_applications(tree);
  const struct {
    std::vector<std::string> arguments;
    std::string note;
  } cases[] = {
      {{"app/*/src/*.cbl", "common/*.cpy"},
       "mbrgrid: no program file matches app/*/src/*.cbl: no folder matches app/*/src/\n"},
      {{"app/*/cbl/*.cob", "common/*.cpy"},
       "mbrgrid: no program file matches app/*/cbl/*.cob: no file matches *.cob in the 3 "
       "folders app/*/cbl/ names\n"},
      {{"app/*/cbl/*.cbl", "common/*.cpy", "--exclude", "app/*/cbl/*"},
       "mbrgrid: no program file matches app/*/cbl/*.cbl: all 5 files it finds are left out by "
       "--exclude\n"},
      {{"app/*/cbl/*.cbl", "{dir}/cpy/*.cpy"},
       "mbrgrid: no copy-member file matches {dir}/cpy/*.cpy: it finds nothing for the 3 folders "
       "of the programs\n"},
  };
  for (const auto& c : cases) {
    RunResult run = tree.run(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments[0];
    EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
  }
}

// A program tree with the copy folder inside it, as many repositories have
// it: the program pattern finds the copybooks too.
void write_program_tree(const Tree& tree) {
  tree.write("src/main/cobol/pay.cbl", source({"DATA DIVISION.", "COPY EMPREC."}));
  tree.write("src/main/cobol/batch/end.cbl", source({"DATA DIVISION.", "COPY EMPREC."}));
  tree.write("src/main/cobol/copy/emprec.cbl", source({"COPY ADDR."}));
  tree.write("src/main/cobol/copy/addr.cbl", source({"05 STREET PIC X(30)."}));
  tree.write("src/main/cobol/test/paytest.cbl", source({"DATA DIVISION.", "COPY EMPREC."}));
}

TEST(Repository, ACopyFolderInsideTheProgramTreeIsReadAsCopyMembersUnderModern) {
  Tree tree;
  write_program_tree(tree);
  const std::vector<std::string> patterns = {"-o",
                                             "-",
                                             "--format",
                                             "list",
                                             "src/main/cobol/**/*.cbl",
                                             "src/main/cobol/copy/*.cbl",
                                             "--changed",
                                             "src/main/cobol/copy/addr.cbl"};
  // By default the copybooks are read twice, and a changed copybook is a
  // program to rebuild; the note says so.
  RunResult both = tree.run(patterns);
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out,
            "src/main/cobol/copy/addr.cbl\nsrc/main/cobol/batch/end.cbl\nsrc/main/cobol/pay.cbl\n"
            "src/main/cobol/test/paytest.cbl\n");
  EXPECT_NE(both.err.find("mbrgrid: 2 files found by a program pattern and a copy pattern are "
                          "read twice, as programs and as copy members: "
                          "src/main/cobol/copy/addr.cbl, src/main/cobol/copy/emprec.cbl; --modern "
                          "reads them as copy members only\n"),
            std::string::npos)
      << both.err;

  // Under --modern they are members only, each read once; --exclude leaves
  // the tests out of every pass.
  std::vector<std::string> modern = patterns;
  modern.insert(modern.end(), {"--modern", "--exclude", "src/**/test/**/*"});
  RunResult once = tree.run(modern);
  EXPECT_EQ(once.status, 0) << once.err;
  EXPECT_EQ(once.out, "src/main/cobol/batch/end.cbl\nsrc/main/cobol/pay.cbl\n");
  EXPECT_NE(once.err.find("mbrgrid: 2 files found by a program pattern and a copy pattern are "
                          "read as copy members only: src/main/cobol/copy/addr.cbl, "
                          "src/main/cobol/copy/emprec.cbl\n"),
            std::string::npos)
      << once.err;
  std::size_t processed = 0;
  for (std::size_t at = once.err.find("is processing"); at != std::string::npos;
       at = once.err.find("is processing", at + 1)) {
    ++processed;
  }
  EXPECT_EQ(processed, 4u) << once.err;
}

// A shell command that runs git in the tree with a configuration of its own.
std::string git(std::string_view arguments) {
  return "GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=.gitconfig-test git -c user.name=test "
         "-c user.email=test@example.com -c init.defaultBranch=main -c diff.renames=true " +
         std::string(arguments);
}

bool run_git(const Tree& tree, std::string_view arguments, std::string_view output = "git.log") {
  const std::string command = "cd " + shell_quoted(tree.root()) + " && " + git(arguments) + " >" +
                              std::string(output) + " 2>git-errors.log";
  return std::system(command.c_str()) == 0;
}

std::set<std::string> lines_of(const std::string& text) {
  std::set<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.insert(line);
  }
  return lines;
}

TEST(Repository, TheDiffOfAHistoryWithASubApplicationDeletedAndFilesRenamed) {
  Tree tree;
  if (!run_git(tree, "--version")) GTEST_SKIP() << "no git";
  write_applications(tree);
  // The sub-application to be deleted: its own COPAU00 and EMPREC, which
  // the other applications have files of too.
  tree.write("app/other/cbl/oth1.cbl", source({"DATA DIVISION.", "COPY COPAU00."}));
  tree.write("app/other/cbl/oth2.cbl", source({"DATA DIVISION.", "COPY EMPREC."}));
  tree.write("app/other/cpy/copau00.cpy", source({"05 AU3 PIC X."}));
  tree.write("app/other/cpy/emprec.cpy", source({"05 E PIC X."}));
  ASSERT_TRUE(run_git(tree, "init -q ."));
  tree.write(".gitignore", "*.log\n*.cache\n.gitconfig-test\n");
  ASSERT_TRUE(run_git(tree, "add -A"));
  ASSERT_TRUE(run_git(tree, "commit -qm before"));
  const std::vector<std::string> patterns = {"app/*/cbl/*.cbl", "{dir}/../cpy/*.cpy", "--copy",
                                             "common/*.cpy"};
  // The scan cache of the commit before, as a CI job keeps it.
  std::vector<std::string> cached = {"-q", "--cache", "scan.cache"};
  cached.insert(cached.end(), patterns.begin(), patterns.end());
  ASSERT_EQ(tree.run(cached).status, 0);

  // The changes: app/other deleted whole; pay's ADDR renamed ADDRESS and
  // PAY1's EMPREC now copies the new name, while PAY2 still copies ADDR;
  // two stock programs renamed; bill's COPAU00 changed.
  ASSERT_TRUE(run_git(tree, "rm -rq app/other"));
  ASSERT_TRUE(run_git(tree, "mv app/pay/cpy/addr.cpy app/pay/cpy/address.cpy"));
  tree.write("app/pay/cpy/emprec.cpy", source({"COPY ADDRESS."}));
  ASSERT_TRUE(run_git(tree, "mv app/stock/cbl/stk1.cbl app/stock/cbl/stock1.cbl"));
  ASSERT_TRUE(run_git(tree, "mv app/stock/cbl/stk2.cbl app/stock/cbl/stock2.cbl"));
  tree.write("app/bill/cpy/copau00.cpy", source({"05 AU2 PIC XX."}));
  ASSERT_TRUE(run_git(tree, "add -A"));
  ASSERT_TRUE(run_git(tree, "commit -qm after"));
  ASSERT_TRUE(run_git(tree, "diff --name-status HEAD~1 HEAD", "diff.log"));
  const std::string diff = tree.read("diff.log");
  ASSERT_NE(diff.find("D\tapp/other/cpy/copau00.cpy"), std::string::npos) << diff;
  ASSERT_NE(diff.find("\tapp/pay/cpy/addr.cpy\tapp/pay/cpy/address.cpy"), std::string::npos)
      << diff;

  std::vector<std::string> asked = {"--format", "list", "-o", "-", "--changed-from", "-"};
  asked.insert(asked.end(), patterns.begin(), patterns.end());
  RunResult run = tree.run_with_input(git("diff --name-status HEAD~1 HEAD"), asked);
  EXPECT_EQ(run.status, 0) << run.err;
  // The same run with the cache of the commit before answers the same.
  asked.insert(asked.end(), {"--cache", "scan.cache"});
  RunResult from_cache = tree.run_with_input(git("diff --name-status HEAD~1 HEAD"), asked);
  EXPECT_EQ(from_cache.status, run.status);
  EXPECT_EQ(from_cache.out, run.out);
  EXPECT_EQ(from_cache.err, run.err);

  // Worked out from the whole answer: the programs whose pairs name a
  // member file that changed (PAY1 through EMPREC and ADDRESS, BILL1
  // through EMPREC), the programs whose member file went away from their
  // own folder (PAY2's ADDR), and none for what the deleted application
  // held: STK2's COPAU00 and STK1's EMPREC are stock's own.
  std::vector<std::string> whole = {"-q", "--format", "pairs", "-o", "-"};
  whole.insert(whole.end(), patterns.begin(), patterns.end());
  RunResult pairs = tree.run(whole);
  ASSERT_EQ(pairs.status, 0) << pairs.err;
  std::set<std::string> changed_files;
  std::stringstream changes(diff);
  std::string line;
  while (std::getline(changes, line)) {
    std::stringstream fields(line);
    std::string status, path, renamed;
    std::getline(fields, status, '\t');
    std::getline(fields, path, '\t');
    if (std::getline(fields, renamed, '\t')) path = renamed;
    if (status[0] != 'D') changed_files.insert(path);
  }
  std::set<std::string> expected = {"app/pay/cbl/pay2.cbl"};
  for (const std::string& pair : lines_of(pairs.out)) {
    const std::vector<std::string> fields = quoted_csv_fields(pair);
    if (fields.size() == 6 && changed_files.count(fields[5]) != 0) expected.insert(fields[4]);
  }
  EXPECT_EQ(expected, (std::set<std::string>{"app/bill/cbl/bill1.cbl", "app/pay/cbl/pay1.cbl",
                                             "app/pay/cbl/pay2.cbl"}));
  // The renamed programs are programs of the run under their new names.
  expected.insert({"app/stock/cbl/stock1.cbl", "app/stock/cbl/stock2.cbl"});
  EXPECT_EQ(lines_of(run.out), expected) << run.err;
  // One note for the deleted and renamed-from programs, counted.
  EXPECT_NE(run.err.find("mbrgrid: 4 deleted programs; nothing to rebuild: "), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace mbrgrid::e2e
