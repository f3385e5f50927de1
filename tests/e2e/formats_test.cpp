// The answers for tools end to end: -o, --format csv, pairs and make, and
// --member, on one small tree whose paths hold spaces, "#" and "$", reached
// through directories written with "\", "./" and "//"; and the make rules
// driving a real make.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

namespace fs = std::filesystem;

void write_tree(const Tree& tree) {
  write_answer_tree(tree);
}

// The arguments are quoted for the shell, so the binary expands these patterns itself. The answers
// below show "prog dir/" with a slash but keep "./cpy//" as written, while the formed output name
// keeps the backslash.
const std::vector<std::string> kPatterns = {"prog dir\\*.cbl", "./cpy//*.cpy"};

std::vector<std::string> with_patterns(std::vector<std::string> options) {
  options.insert(options.end(), kPatterns.begin(), kPatterns.end());
  return options;
}

// The console lines of a run over the tree, up to the closing line.
std::string shown_lines() {
  // Programs come before members, each group in the order of its names in capitals. That differs
  // from Tree::list, which puts "INV 3.cbl" first.
  std::string text = banner();
  for (std::string_view name : {"AR$2.CBL", "INV 3.CBL", "PAY#1.CBL", "ADDR.CPY", "LOOPA.CPY",
                                "LOOPB.CPY", "RATE#.CPY", "TAX$.CPY", "ZIP.CPY"}) {
    text += progress(name);
  }
  return text;
}

const std::string kCycleNote = "mbrgrid: recursive COPY: LOOPA -> LOOPB -> LOOPA\n";
// DFHAID has no file in the tree, yet it stays a column of the matrix and a row of the pairs.
const std::string kNoFileNote =
    "mbrgrid: 1 member is copied but not among the copy-member files read: DFHAID\n";

// The title is the output name as the run shows it. The last number is the count of member
// columns: 007 here, 002 when --member keeps two. Names are padded to eight and an empty cell is a
// space, except in the last column, which has no padding.
std::string matrix(std::string_view title) {
  return std::string(title) + "," + today() +
         ",009,007\r\n"
         ",ADDR    ,DFHAID  ,LOOPA   ,LOOPB   ,RATE#   ,TAX$    ,ZIP\r\n"
         "AR$2    ,D, , , , ,D,B\r\n"
         "INV     , ,D,B,I, , ,\r\n"
         "PAY#1   , , , , ,D, ,I\r\n";
}

const std::string kPairs =
    "program,member,mark,via,program_file,member_file\r\n"
    "AR$2,ADDR,D,,prog dir/ar$2.cbl,./cpy//addr.cpy\r\n"
    "AR$2,TAX$,D,,prog dir/ar$2.cbl,./cpy//tax$.cpy\r\n"
    "AR$2,ZIP,B,ADDR,prog dir/ar$2.cbl,./cpy//zip.cpy\r\n"
    "INV,DFHAID,D,,prog dir/INV 3.cbl,\r\n"
    "INV,LOOPA,B,LOOPA,prog dir/INV 3.cbl,./cpy//loopa.cpy\r\n"
    "INV,LOOPB,I,LOOPA,prog dir/INV 3.cbl,./cpy//loopb.cpy\r\n"
    "PAY#1,RATE#,D,,prog dir/pay#1.cbl,./cpy//rate#.cpy\r\n"
    "PAY#1,ZIP,I,RATE#,prog dir/pay#1.cbl,./cpy//zip.cpy\r\n";

// A space and "#" are escaped with a backslash, "$" by doubling it. DFHAID has no file and so is
// no prerequisite. The rules without prerequisites follow once per member file, in order of first
// use, so zip.cpy appears once though two programs need it.
const std::string kMakeRules =
    "prog\\ dir/ar$$2.o: prog\\ dir/ar$$2.cbl ./cpy//addr.cpy ./cpy//tax$$.cpy ./cpy//zip.cpy\n"
    "prog\\ dir/INV\\ 3.o: prog\\ dir/INV\\ 3.cbl ./cpy//loopa.cpy ./cpy//loopb.cpy\n"
    "prog\\ dir/pay\\#1.o: prog\\ dir/pay\\#1.cbl ./cpy//rate\\#.cpy ./cpy//zip.cpy\n"
    "./cpy//addr.cpy:\n"
    "./cpy//tax$$.cpy:\n"
    "./cpy//zip.cpy:\n"
    "./cpy//loopa.cpy:\n"
    "./cpy//loopb.cpy:\n"
    "./cpy//rate\\#.cpy:\n";

struct AnswerCase {
  std::string_view what;
  std::vector<std::string> options;
  std::string answer;
  std::string file;             // where the answer is written; empty: standard output
  std::string shown_name = "";  // what the closing line names for a file
  // The note expected between the cycle note and the missing-file note; empty when each --member
  // name is used by some program.
  std::string member_note = "";
};

TEST(Formats, EachFormatOnStandardOutputOrInTheFileNamed) {
  // The name formed when no output is named: the directory of the program pattern as written, the
  // date and .MUG. It stays the title even when the csv goes to standard output.
  const std::string formed = "prog dir\\" + today() + ".MUG";
  const AnswerCase cases[] = {
      {"csv to the file named",
       {"-o", "out dir\\all.csv"},
       matrix("out dir\\all.csv"),
       "out dir/all.csv",
       "out dir\\all.csv"},
      {"csv to standard output keeps the formed name", {"--output", "-"}, matrix(formed), ""},
      {"pairs to standard output", {"--format", "pairs"}, kPairs, ""},
      {"pairs to the file named", {"--format=pairs", "-o", "p.csv"}, kPairs, "p.csv", "p.csv"},
      {"make rules to the file named",
       {"--format", "make", "--output=deps.mk"},
       kMakeRules,
       "deps.mk",
       "deps.mk"},
      {"make rules to standard output", {"--format", "make"}, kMakeRules, ""},
  };
  // A fresh tree for each case, so the directory lists below show only what that run left behind.
  for (const AnswerCase& c : cases) {
    Tree tree;
    write_tree(tree);
    tree.make_directory("out dir");
    RunResult run = tree.run(with_patterns(c.options));
    EXPECT_EQ(run.status, 0) << c.what;
    // With the answer on standard output, the console lines move to standard error together with
    // the notes, and the closing line names "-". With a file, the console lines stay on standard
    // output and standard error holds the notes alone.
    if (c.file.empty()) {
      EXPECT_EQ(run.raw_out, c.answer) << c.what;
      EXPECT_EQ(run.err, shown_lines() + kCycleNote + kNoFileNote + closing("-")) << c.what;
    } else {
      EXPECT_EQ(tree.read(c.file), c.answer) << c.what;
      EXPECT_EQ(run.out, shown_lines() + closing(c.shown_name)) << c.what;
      EXPECT_EQ(run.err, kCycleNote + kNoFileNote) << c.what;
    }
    // Nothing is written beside the programs, and no temporary file is left.
    EXPECT_EQ(tree.list("prog dir"),
              (std::vector<std::string>{"INV 3.cbl", "ar$2.cbl", "pay#1.cbl"}))
        << c.what;
    // True for names that begin with "out dir/". A temporary file left beside the finished answer
    // would show in this list.
    if (c.file.rfind("out dir/", 0) == 0) {
      EXPECT_EQ(tree.list("out dir"), (std::vector<std::string>{"all.csv"})) << c.what;
    }
  }
}

TEST(Formats, MemberKeepsTheNamedColumnsInEveryFormat) {
  const std::string formed = "prog dir\\" + today() + ".MUG";
  // An unknown name is reported but does not fail the run: the cases that ask for NOPE still
  // expect status 0.
  const std::string unknown_note =
      "mbrgrid: --member NOPE: no program uses a member of that name\n";
  // Without --format, --member gives pairs; asking for csv brings back the formed file. Kept
  // columns stay in matrix order whatever the order of the options, so LOOPB precedes ZIP. DFHAID
  // is used by INV, so it draws no unknown-name note, but it adds no file to the make rules.
  const AnswerCase cases[] = {
      {"pairs by default, on standard output; a name in small letters",
       {"--member", "zip", "--member", "NOPE"},
       "program,member,mark,via,program_file,member_file\r\n"
       "AR$2,ZIP,B,ADDR,prog dir/ar$2.cbl,./cpy//zip.cpy\r\n"
       "PAY#1,ZIP,I,RATE#,prog dir/pay#1.cbl,./cpy//zip.cpy\r\n",
       "",
       "",
       unknown_note},
      // The via of LOOPB is LOOPA, whose column is not kept.
      {"pairs: via from the whole matrix",
       {"--member=LOOPB"},
       "program,member,mark,via,program_file,member_file\r\n"
       "INV,LOOPB,I,LOOPA,prog dir/INV 3.cbl,./cpy//loopb.cpy\r\n",
       ""},
      {"csv: the kept columns, every row",
       {"--format", "csv", "--member", "ZIP", "--member", "LOOPB", "--member", "NOPE"},
       formed + "," + today() +
           ",009,002\r\n"
           ",LOOPB   ,ZIP\r\n"
           "AR$2    , ,B\r\n"
           "INV     ,I,\r\n"
           "PAY#1   , ,I\r\n",
       "prog dir/" + today() + ".MUG",
       formed,
       unknown_note},
      {"make: every program, the kept members' files",
       {"--format", "make", "--member", "RATE#", "--member", "DFHAID"},
       "prog\\ dir/ar$$2.o: prog\\ dir/ar$$2.cbl\n"
       "prog\\ dir/INV\\ 3.o: prog\\ dir/INV\\ 3.cbl\n"
       "prog\\ dir/pay\\#1.o: prog\\ dir/pay\\#1.cbl ./cpy//rate\\#.cpy\n"
       "./cpy//rate\\#.cpy:\n",
       ""},
  };
  for (const AnswerCase& c : cases) {
    Tree tree;
    write_tree(tree);
    RunResult run = tree.run(with_patterns(c.options));
    EXPECT_EQ(run.status, 0) << c.what;
    if (c.file.empty()) {
      EXPECT_EQ(run.raw_out, c.answer) << c.what;
      // The notes have a fixed order: the cycle, the unknown --member name, then the member
      // without a file. The first and last cover the whole tree, even when their members are not
      // among the kept columns.
      EXPECT_EQ(run.err, shown_lines() + kCycleNote + c.member_note + kNoFileNote + closing("-"))
          << c.what;
    } else {
      EXPECT_EQ(tree.read(c.file), c.answer) << c.what;
      EXPECT_EQ(run.out, shown_lines() + closing(c.shown_name)) << c.what;
      EXPECT_EQ(run.err, kCycleNote + c.member_note + kNoFileNote) << c.what;
    }
  }
}

TEST(Formats, VersionStaysOnStandardOutputAndHtmlGoesThereWithoutO) {
  Tree tree;
  // The tree is still empty here: neither --version nor a run without patterns needs any source.
  RunResult version = tree.run({"-o", "-", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("mbrgrid ", 0), 0u);
  // With a format but no patterns the run succeeds, and the banner goes to standard error, leaving
  // standard output empty for the answer.
  RunResult usage = tree.run({"--format", "pairs"});
  EXPECT_EQ(usage.status, 0);
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(usage.err.substr(0, banner().size()), banner());
  write_tree(tree);
  RunResult html = tree.run(with_patterns({"--format", "html"}));
  EXPECT_EQ(html.status, 0);
  EXPECT_EQ(html.raw_out.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_TRUE(html.raw_out.ends_with("</html>\n"));
  EXPECT_EQ(html.err, shown_lines() + kCycleNote + kNoFileNote + closing("-"));
  // The page names the formed output, as the title line of the matrix does.
  EXPECT_NE(html.raw_out.find("<dt>Output</dt><dd>prog dir\\" + today() + ".MUG</dd>"),
            std::string::npos);
  // The page names a .MUG file, but none is written.
  EXPECT_EQ(tree.list("prog dir"),
            (std::vector<std::string>{"INV 3.cbl", "ar$2.cbl", "pay#1.cbl"}));
}

// make's answer for one goal: 0 up to date, 1 to be made again.
int make_question(const Tree& tree, const std::string& goal) {
  // -q makes nothing and answers by exit status alone; -r turns off the built-in rules, leaving
  // those of the tree's Makefile. An error in make gives 2, which matches neither expected answer.
  const std::string command = "cd " + shell_quoted(tree.root()) + " && make -q -r " +
                              shell_quoted(goal) + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int make_all(const Tree& tree, const std::vector<std::string>& goals) {
  std::string command = "cd " + shell_quoted(tree.root()) + " && make -r";
  for (const std::string& goal : goals) command += " " + shell_quoted(goal);
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Day 0 is 3 times 365 days before the moment of the call, whatever the parameter's name says. Two
// calls with the same day differ slightly, so order is certain only between different days.
void set_time(const Tree& tree, std::string_view file, int days_after_epoch_2020) {
  const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 3);
  fs::last_write_time(tree.path(file), base + std::chrono::hours(24 * days_after_epoch_2020));
}

TEST(Formats, MakeRulesMakeExactlyTheMarkedProgramsOutOfDate) {
  if (std::system("command -v make >/dev/null 2>&1") != 0) GTEST_SKIP() << "no make";
  Tree tree;
  write_tree(tree);
  ASSERT_EQ(tree.run(with_patterns({"--format", "make", "-o", "deps.mk"})).status, 0);
  // The pattern rule has the recipe but no prerequisites; those come from deps.mk, whose rules
  // have no recipe. The quotes around $@ keep the space and the "$" of the object names from the
  // shell.
  tree.write("Makefile", ".SUFFIXES:\n%.o:\n\t@touch '$@'\n-include deps.mk\n");
  const std::string ar = "prog dir/ar$2.o", inv = "prog dir/INV 3.o", pay = "prog dir/pay#1.o";
  const std::vector<std::string> objects = {ar, inv, pay};
  ASSERT_EQ(make_all(tree, objects), 0);
  const std::vector<std::string> sources = {
      "prog dir/ar$2.cbl", "prog dir/INV 3.cbl", "prog dir/pay#1.cbl",
      "cpy/addr.cpy",      "cpy/zip.cpy",        "cpy/loopa.cpy",
      "cpy/loopb.cpy",     "cpy/tax$.cpy",       "cpy/rate#.cpy"};
  // Every source older than every object, whatever the clock's grain.
  for (const std::string& file : sources) set_time(tree, file, 0);
  // Objects stand at day 1, between day 0 for an unchanged source and day 2 for a touched one.
  for (const std::string& object : objects) set_time(tree, object, 1);
  // The starting point must be up to date throughout, or a 1 further down would prove nothing
  // about the touched file.
  for (const std::string& object : objects) ASSERT_EQ(make_question(tree, object), 0) << object;

  // The nested copies count too: zip.cpy makes PAY#1 out of date through RATE#, and loopb.cpy
  // reaches INV through LOOPA.
  const struct {
    std::string touched;
    std::vector<std::string> out_of_date;
  } cases[] = {
      {"cpy/addr.cpy", {ar}},        {"cpy/zip.cpy", {ar, pay}}, {"cpy/loopa.cpy", {inv}},
      {"cpy/loopb.cpy", {inv}},      {"cpy/tax$.cpy", {ar}},     {"cpy/rate#.cpy", {pay}},
      {"prog dir/INV 3.cbl", {inv}},
  };
  for (const auto& c : cases) {
    set_time(tree, c.touched, 2);
    for (const std::string& object : objects) {
      const bool expected =
          std::find(c.out_of_date.begin(), c.out_of_date.end(), object) != c.out_of_date.end();
      // Objects not listed must answer 0, so a rule with too many prerequisites fails as well as
      // one with too few.
      EXPECT_EQ(make_question(tree, object), expected ? 1 : 0) << c.touched << ": " << object;
    }
    // make -q left the objects at day 1, so putting the source back to day 0 restores the starting
    // point for the next case.
    set_time(tree, c.touched, 0);
  }

  // A deleted member stops nothing: its empty rule stands in for it.
  ASSERT_TRUE(fs::remove(tree.path("cpy/zip.cpy")));
  // Without the empty rule make would stop, having no way to make the missing prerequisite. With
  // it, make takes the file as just updated and makes the programs that depend on it again.
  EXPECT_EQ(make_all(tree, objects), 0);
}

}  // namespace
}  // namespace mbrgrid::e2e
