// What to rebuild when files change, end to end: --changed, --changed-from
// (a file or standard input, plain paths or name-status lines), the list
// format and the other formats restricted to the changes; and a real git
// repository whose diff between two commits is piped in.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "json_answer.h"

namespace mbrgrid::e2e {
namespace {

// Three libraries: cpy, "lib 2" and lib3, searched in that order.
//   PAY copies ADDR and CUST, CUST copies ADDR; BILL copies CUST.
//   SHIP copies LOOPA; LOOPA (cpy) and LOOPB ("lib 2") copy each other;
//   "TAX 1" copies LOOPB.
//   lib3/cust.cpy is hidden by cpy/cust.cpy; ADDR is in "lib 2" and lib3.
//   DUE copies OLD, KEPT copies OLDNAME, RENAME copies NEWNAME, MAIL copies
//   NAMEX (in lib3), OTHER copies ZIP; IDLE copies nothing.
// This is the tree before the changes; changed() makes the changes.
void write_before(const Tree& tree) {
  tree.write("src/pay.cbl", source({"DATA DIVISION.", "COPY ADDR.", "COPY CUST."}));
  tree.write("src/bill/bill.cbl", source({"DATA DIVISION.", "COPY CUST."}));
  tree.write("src/ship.cbl", source({"DATA DIVISION.", "COPY LOOPA."}));
  tree.write("src/my progs/tax 1.cbl", source({"DATA DIVISION.", "COPY LOOPB."}));
  tree.write("src/due.cbl", source({"DATA DIVISION.", "COPY OLD."}));
  tree.write("src/kept.cbl", source({"DATA DIVISION.", "COPY OLDNAME."}));
  tree.write("src/rename.cbl", source({"DATA DIVISION.", "COPY NEWNAME."}));
  tree.write("src/mail.cbl", source({"DATA DIVISION.", "COPY NAMEX."}));
  tree.write("src/other.cbl", source({"DATA DIVISION.", "COPY ZIP."}));
  tree.write("src/idle.cbl", source({"DATA DIVISION.", "01 X PIC X."}));
  tree.write("src/gone.cbl", source({"DATA DIVISION.", "COPY ZIP."}));
  tree.write("cpy/cust.cpy", source({"COPY ADDR."}));
  tree.write("cpy/loopa.cpy", source({"COPY LOOPB."}));
  tree.write("cpy/zip.cpy", source({"01 Z PIC X."}));
  tree.write("cpy/old.cpy", source({"01 O PIC X."}));
  tree.write("cpy/oldname.cpy",
             source({"01 N.", "   05 N1 PIC X.", "   05 N2 PIC X.", "   05 N3 PIC X."}));
  tree.write("lib 2/loopb.cpy", source({"COPY LOOPA."}));
  tree.write("lib 2/addr.cpy", source({"01 A2 PIC X."}));
  tree.write("lib3/addr.cpy", source({"01 A3 PIC X."}));
  tree.write("lib3/cust.cpy", source({"01 C3 PIC X."}));
  tree.write("lib3/namex.cpy", source({"01 X3 PIC X."}));
  tree.write("jcl/run.jcl", "//RUN JOB\n");
}

// The changes, each as `git diff --name-status` shows it.
const char* const kChanges =
    "M\tjcl/run.jcl\n"
    "A\tcpy/namex.cpy\n"
    "D\tcpy/old.cpy\n"
    "R100\tcpy/oldname.cpy\tcpy/newname.cpy\n"
    "D\tlib 2/addr.cpy\n"
    "M\tlib 2/loopb.cpy\n"
    "M\tlib3/cust.cpy\n"
    "D\tsrc/gone.cbl\n"
    "M\tsrc/idle.cbl\n";

void make_changes(const Tree& tree) {
  tree.write("jcl/run.jcl", "//RUN JOB CLASS=A\n");
  tree.write("cpy/namex.cpy", source({"01 X1 PIC X."}));
  std::filesystem::remove(tree.path("cpy/old.cpy"));
  std::filesystem::rename(tree.path("cpy/oldname.cpy"), tree.path("cpy/newname.cpy"));
  std::filesystem::remove(tree.path("lib 2/addr.cpy"));
  tree.write("lib 2/loopb.cpy", source({"* LOOPB, now with a comment", "COPY LOOPA."}));
  tree.write("lib3/cust.cpy", source({"01 C3 PIC XX."}));
  std::filesystem::remove(tree.path("src/gone.cbl"));
  tree.write("src/idle.cbl", source({"DATA DIVISION.", "01 X PIC XX."}));
}

const std::vector<std::string> kPatterns = {"src/**/*.cbl", "cpy/*.cpy", "--copy",
                                            "lib 2/*.cpy",  "--copy",    "lib3/*.cpy"};

std::vector<std::string> with_patterns(std::vector<std::string> options) {
  options.insert(options.end(), kPatterns.begin(), kPatterns.end());
  return options;
}

// The notes among the console lines a run shows on standard error.
std::string notes_of(const std::string& err) {
  std::string notes;
  std::stringstream lines(err);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("mbrgrid: ", 0) == 0) notes += line + "\n";
  }
  return notes;
}

const std::string kCycleNote = "mbrgrid: recursive COPY: LOOPB -> LOOPA -> LOOPB\n";
// What every run over the tree after the changes notes after the answer.
const std::string kAfter =
    "mbrgrid: 2 members are copied but not among the copy-member files read: OLD, OLDNAME\n"
    "mbrgrid: 2 copy-member files are hidden by an earlier file of the same name: "
    "lib3/cust.cpy (by cpy/cust.cpy), lib3/namex.cpy (by cpy/namex.cpy)\n";

TEST(Changed, EachKindOfChangeListsItsPrograms) {
  struct Case {
    std::string what;
    std::vector<std::string> options;
    std::string list;
    std::string notes;  // after the cycle note
  } cases[] = {
      {"a member copied directly and through another",
       {"--changed", "lib3/addr.cpy"},
       "src/bill/bill.cbl\nsrc/pay.cbl\n",
       ""},
      {"a member on a cycle, in a library with a space, by \\ and ./",
       {"--changed", ".\\lib 2\\loopb.cpy"},
       "src/ship.cbl\nsrc/my progs/tax 1.cbl\n",
       ""},
      {"a hidden member file",
       {"--changed", "lib3/cust.cpy"},
       "",
       "mbrgrid: lib3/cust.cpy: hidden by cpy/cust.cpy, the file of member CUST; nothing to "
       "rebuild\n"},
      {"a deleted member another library still provides",
       {"--changed", "lib 2/addr.cpy"},
       "src/bill/bill.cbl\nsrc/pay.cbl\n",
       ""},
      {"a deleted member no library provides", {"--changed", "cpy/old.cpy"}, "src/due.cbl\n", ""},
      {"a renamed member", {"--changed-from", "rename.txt"}, "src/kept.cbl\nsrc/rename.cbl\n", ""},
      {"an added member that wins over a later library",
       {"--changed-from", "added.txt"},
       "src/mail.cbl\n",
       ""},
      {"a changed program, and one deleted",
       {"--changed", "src/idle.cbl", "--changed", "src/gone.cbl"},
       "src/idle.cbl\n",
       "mbrgrid: src/gone.cbl: a deleted program; nothing to rebuild\n"},
      {"a JCL file",
       {"--changed", "jcl/run.jcl"},
       "",
       "mbrgrid: 1 changed path leads to no program: jcl/run.jcl\n"},
  };
  for (const Case& c : cases) {
    Tree tree;
    write_before(tree);
    make_changes(tree);
    tree.write("rename.txt", "R100\tcpy/oldname.cpy\tcpy/newname.cpy\r\n");
    tree.write("added.txt", "A\tcpy/namex.cpy\n\n");
    RunResult run = tree.run(with_patterns(c.options));
    EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
    EXPECT_EQ(run.out, c.list) << c.what;
    EXPECT_EQ(notes_of(run.err), kCycleNote + c.notes + kAfter) << c.what;
  }
}

TEST(Changed, AllTheChangesAtOnceFromStandardInput) {
  Tree tree;
  write_before(tree);
  make_changes(tree);
  tree.write("changes.txt", kChanges);
  RunResult run = tree.run_with_input("cat changes.txt", with_patterns({"--changed-from", "-"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "src/bill/bill.cbl\nsrc/due.cbl\nsrc/idle.cbl\nsrc/kept.cbl\nsrc/mail.cbl\n"
            "src/pay.cbl\nsrc/rename.cbl\nsrc/ship.cbl\nsrc/my progs/tax 1.cbl\n");
  EXPECT_EQ(notes_of(run.err),
            kCycleNote +
                "mbrgrid: lib3/cust.cpy: hidden by cpy/cust.cpy, the file of member CUST; "
                "nothing to rebuild\n"
                "mbrgrid: src/gone.cbl: a deleted program; nothing to rebuild\n"
                "mbrgrid: 1 changed path leads to no program: jcl/run.jcl\n" +
                kAfter);
}

TEST(Changed, OtherFormatsKeepTheAffectedRowsAndTheChangedMembers) {
  Tree tree;
  write_before(tree);
  make_changes(tree);
  const std::vector<std::string> changed = {"--changed", "lib3/addr.cpy", "--changed",
                                            "src/idle.cbl"};
  auto with = [&](std::vector<std::string> options) {
    options.insert(options.begin(), changed.begin(), changed.end());
    return with_patterns(options);
  };
  RunResult pairs = tree.run(with({"--format", "pairs"}));
  EXPECT_EQ(pairs.status, 0) << pairs.err;
  EXPECT_EQ(pairs.raw_out,
            "program,member,mark,via,program_file,member_file\r\n"
            "BILL,ADDR,I,CUST,src/bill/bill.cbl,lib3/addr.cpy\r\n"
            "PAY,ADDR,B,CUST,src/pay.cbl,lib3/addr.cpy\r\n");
  RunResult csv = tree.run(with({"--format", "csv", "-o", "-"}));
  EXPECT_EQ(csv.status, 0) << csv.err;
  // The title line counts every file read.
  EXPECT_EQ(csv.raw_out, "src/" + today() + ".MUG," + today() +
                             ",019,001\r\n"
                             ",ADDR\r\n"
                             "BILL    ,I\r\n"
                             "IDLE    ,\r\n"
                             "PAY     ,B\r\n");
  RunResult html = tree.run(with({"--format", "html", "-o", "page.html"}));
  EXPECT_EQ(html.status, 0) << html.err;
  const std::string page = tree.read("page.html");
  for (std::string_view shown : {">BILL<", ">IDLE<", ">PAY<", ">ADDR<"}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
  for (std::string_view left_out : {">SHIP<", ">OTHER<", ">CUST<", ">ZIP<"}) {
    EXPECT_EQ(page.find(left_out), std::string::npos) << left_out;
  }
  // Make rules and the graph stay whole: a dependency file of some programs
  // would hide the others from make.
  for (std::string_view format : {"make", "dot"}) {
    RunResult narrowed = tree.run(with({"--format", std::string(format)}));
    RunResult whole = tree.run(with_patterns({"--format", std::string(format)}));
    EXPECT_EQ(narrowed.status, 0) << narrowed.err;
    EXPECT_FALSE(whole.raw_out.empty()) << format;
    EXPECT_EQ(narrowed.raw_out, whole.raw_out) << format;
  }
  // --member keeps the changed members it names, in any case.
  RunResult member = tree.run(with({"--format", "pairs", "--member", "addr"}));
  EXPECT_EQ(member.raw_out, pairs.raw_out);
}

// The json answer tells each program to rebuild with what leads there; a
// run not asked about changes has no such field.
TEST(Changed, TheJsonAnswerTellsWhatLeadsToEachProgram) {
  SKIP_WITHOUT_JSON_PYTHON();
  Tree tree;
  write_before(tree);
  make_changes(tree);
  RunResult run = tree.run(with_patterns({"--changed", "lib3/addr.cpy", "--changed", "src/idle.cbl",
                                          "--format", "json", "-o", "a.json"}));
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<JsonFact> facts;
  std::string error;
  ASSERT_TRUE(read_json_answer(tree, "a.json", &facts, &error)) << error;
  EXPECT_EQ(facts_of(facts, "change"),
            (std::vector<JsonFact>{
                {"BILL", "src/bill/bill.cbl", "lib3/addr.cpy", "ADDR", "I", "CUST"},
                {"IDLE", "src/idle.cbl", "src/idle.cbl", "", "", ""},
                {"PAY", "src/pay.cbl", "lib3/addr.cpy", "ADDR", "B", "CUST"},
            }));
  RunResult whole = tree.run(with_patterns({"--format", "json", "-o", "w.json"}));
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(tree.read("w.json").find("\"changes\""), std::string::npos);
}

TEST(Changed, TheListWithoutChangesIsEveryProgram) {
  Tree tree;
  write_before(tree);
  RunResult run = tree.run(with_patterns({"--format", "list"}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "src/bill/bill.cbl\nsrc/due.cbl\nsrc/gone.cbl\nsrc/idle.cbl\nsrc/kept.cbl\n"
            "src/mail.cbl\nsrc/other.cbl\nsrc/pay.cbl\nsrc/rename.cbl\nsrc/ship.cbl\n"
            "src/my progs/tax 1.cbl\n");
  RunResult to_file = tree.run(with_patterns({"-q", "--format", "list", "-o", "all.txt"}));
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(console_text(tree.read("all.txt")), run.out);
}

TEST(Changed, AListThatCannotBeReadEndsTheRunWithoutAnswer) {
  Tree tree;
  write_before(tree);
  RunResult run = tree.run(with_patterns({"--changed-from", "missing.txt"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.raw_out, "");
  EXPECT_EQ(notes_of(run.err),
            "mbrgrid: --changed-from missing.txt: cannot read it: no such file\n");
}

// A shell command that runs git in the tree with a configuration of its own.
std::string git(std::string_view arguments) {
  return "GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=.gitconfig-test git -c user.name=test "
         "-c user.email=test@example.com -c init.defaultBranch=main " +
         std::string(arguments);
}

// Runs git in the tree, its output to `output` there.
bool run_git(const Tree& tree, std::string_view arguments, std::string_view output = "git.log") {
  const std::string command = "cd " + shell_quoted(tree.root()) + " && " + git(arguments) + " >" +
                              std::string(output) + " 2>git-errors.log";
  return std::system(command.c_str()) == 0;
}

// The member name a path gives: its file name up to the first period, in
// capitals.
std::string member_of(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  name = name.substr(0, name.find('.'));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::multiset<std::string> sorted_lines(const std::string& text) {
  std::multiset<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.insert(line);
  return lines;
}

TEST(Changed, TheDiffOfTwoCommitsOfARealRepository) {
  Tree tree;
  if (!run_git(tree, "--version")) GTEST_SKIP() << "no git";
  write_before(tree);
  ASSERT_TRUE(run_git(tree, "init -q ."));
  tree.write(".gitignore", "*.log\n.gitconfig-test\n");
  ASSERT_TRUE(run_git(tree, "add -A"));
  ASSERT_TRUE(run_git(tree, "commit -qm before"));
  ASSERT_TRUE(run_git(tree, "tag A"));
  make_changes(tree);
  ASSERT_TRUE(run_git(tree, "add -A"));
  ASSERT_TRUE(run_git(tree, "commit -qm after"));
  ASSERT_TRUE(run_git(tree, "tag B"));
  ASSERT_TRUE(run_git(tree, "diff --name-status A B", "diff.log"));
  EXPECT_EQ(sorted_lines(tree.read("diff.log")), sorted_lines(kChanges));

  RunResult run = tree.run_with_input(git("diff --name-status A B"),
                                      with_patterns({"-q", "--changed-from", "-"}));
  // Quiet and complete: the list and nothing else.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  // What to rebuild, worked out from the whole answer: the programs whose
  // pairs name a member whose file changed, or the member a deleted, added
  // or renamed path gave; and the changed program files.
  std::set<std::string> changed_files;
  std::set<std::string> gone_or_new_names;
  std::stringstream diff(kChanges);
  std::string line;
  while (std::getline(diff, line)) {
    const std::vector<std::string> parts = [&] {
      std::vector<std::string> split;
      std::stringstream in(line);
      std::string part;
      while (std::getline(in, part, '\t')) split.push_back(part);
      return split;
    }();
    if (parts[0] == "M") {
      changed_files.insert(parts[1]);
    } else {
      for (std::size_t i = 1; i < parts.size(); ++i) gone_or_new_names.insert(member_of(parts[i]));
    }
  }
  RunResult pairs = tree.run(with_patterns({"--format", "pairs"}));
  RunResult programs = tree.run(with_patterns({"--format", "list"}));
  std::set<std::string> to_rebuild;
  std::stringstream pair_lines(pairs.out);
  std::getline(pair_lines, line);  // the heading
  while (std::getline(pair_lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> field = quoted_csv_fields(line);
    ASSERT_EQ(field.size(), 6u) << line;
    if (changed_files.count(field[5]) != 0 || gone_or_new_names.count(field[1]) != 0) {
      to_rebuild.insert(field[4]);
    }
  }
  std::string expected;
  std::stringstream program_lines(programs.out);
  while (std::getline(program_lines, line)) {
    if (to_rebuild.count(line) != 0 || changed_files.count(line) != 0) expected += line + "\n";
  }
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.out,
            "src/bill/bill.cbl\nsrc/due.cbl\nsrc/idle.cbl\nsrc/kept.cbl\nsrc/mail.cbl\n"
            "src/pay.cbl\nsrc/rename.cbl\nsrc/ship.cbl\nsrc/my progs/tax 1.cbl\n");
}

}  // namespace
}  // namespace mbrgrid::e2e
