// Literal names and library literals end to end: the files each statement
// form brings in are those `cobc -E` includes, run in the program's folder
// with an -I for each folder of the copy patterns; and the notes of the
// members that are not where they are looked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "background_run.h"
#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

namespace fs = std::filesystem;

bool has_cobc() {
  Tree tree;
  return tree.run_tool("command -v cobc").status == 0;
}

struct Form {
  const char* what;
  std::vector<std::string> program;  // the lines after DATA DIVISION; {ROOT} the tree
  std::vector<std::string> copies;   // the copy-member files, each with a line of its own
  std::vector<std::string> passes;   // the second word, then more copy patterns
  std::vector<std::string> folders;  // the include folders, as the passes give them
};

// The program at app/src/prog.cob, its lines after the DATA DIVISION.
void write_program(const Tree& tree, const std::vector<std::string>& lines) {
  std::string text = source({"IDENTIFICATION DIVISION.", "PROGRAM-ID. PROG.", "DATA DIVISION.",
                             "WORKING-STORAGE SECTION."});
  for (std::string statement : lines) {
    const std::size_t root = statement.find("{ROOT}");
    if (root != std::string::npos) statement.replace(root, 6, tree.root());
    text += line(statement) + "\n";
  }
  text += source({"PROCEDURE DIVISION.", "STOP RUN."});
  tree.write("app/src/prog.cob", text);
}

// The files besides the program that the make answer names for it, sorted.
std::vector<std::string> brought_in(const Tree& tree, const Form& form,
                                    const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {"app/src/*.cob"};
  for (std::string pass : form.passes) {
    const std::size_t root = pass.find("{ROOT}");
    if (root != std::string::npos) pass.replace(root, 6, tree.root());
    arguments.push_back(pass);
  }
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.insert(arguments.end(), {"--format", "make", "-o", "-"});
  const RunResult run = tree.run(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream rule(run.out.substr(0, run.out.find('\n')));
  std::vector<std::string> files;
  std::string word;
  rule >> word >> word;  // the target and the program
  while (rule >> word) {
    files.push_back(word.starts_with(tree.root() + "/") ? word.substr(tree.root().size() + 1)
                                                        : word);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The files `cobc -E` includes, by their paths in the tree, sorted.
std::vector<std::string> compiler_includes(const Tree& tree, const Form& form) {
  std::string command = "cd app/src && cobc -E";
  for (const std::string& folder : form.folders)
    command += " -I " + shell_quoted(tree.path(folder));
  const RunResult run = tree.run_tool(command + " prog.cob");
  std::vector<std::string> files;
  std::istringstream lines(run.out);
  std::string text;
  while (std::getline(lines, text)) {
    if (!text.starts_with("#line ")) continue;
    const std::size_t open = text.find('"');
    std::string path = text.substr(open + 1, text.rfind('"') - open - 1);
    if (path == "prog.cob") continue;
    path = fs::path(path).is_absolute() ? fs::relative(path, tree.root()).string()
                                        : fs::path("app/src/" + path).lexically_normal().string();
    if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CompilerIncludes, EachStatementFormBringsInWhatTheCompilerIncludes) {
  if (!has_cobc()) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed";
  const Form forms[] = {
      {"a library literal is a folder beside the program's, not another folder's file",
       {"COPY \"wsnames.cob\" IN \"../copybooks\"."},
       {"other/wsnames.cob", "app/copybooks/wsnames.cob"},
       {"other/*.cob", "--copy", "app/copybooks/*.cob"},
       {"other", "app/copybooks"}},
      {"the same with the folder a --library",
       {"COPY \"wsnames.cob\" IN \"../copybooks\"."},
       {"other/wsnames.cob", "app/copybooks/wsnames.cob"},
       {"other/*.cob", "--library", "COPYBOOKS=app/copybooks/*.cob"},
       {"other", "app/copybooks"}},
      {"a path with an extension below an include folder",
       {"COPY \"sub/rec.cpy\"."},
       {"cpy/rec.cpy", "cpy/sub/rec.cpy"},
       {"cpy/*.cpy", "--copy", "cpy/sub/*.cpy"},
       {"cpy", "cpy/sub"}},
      {"a name without a period takes an ending, the first folder that has it first",
       {"COPY \"rec\".", "COPY 'tax'."},
       {"lib/rec.cbl", "cpy/rec.cpy", "cpy/tax.cob"},
       {"lib/*.cbl", "--copy", "cpy/*"},
       {"lib", "cpy"}},
      // (Doubled quotes, which stand for one, this compiler does not take in
      // a COPY: the unit tests of the scanner show them.)
      {"the other quotation mark inside a literal is part of the name",
       {"COPY \"a'b\"."},
       {"cpy/a.cpy", "cpy/a'b.cpy"},
       {"cpy/*.cpy"},
       {"cpy"}},
      {"a library found nowhere is left out",
       {"COPY \"rec.cpy\" OF \"nosuch\"."},
       {"cpy/rec.cpy"},
       {"cpy/*.cpy"},
       {"cpy"}},
      {"a word in a library named by --library, the qualifier on the next line",
       {"COPY ALTLB OF", "    LIB1."},
       {"cpy/ALTLB.CPY", "cpy/LIB1/ALTLB.CPY"},
       {"cpy/*.CPY", "--library", "LIB1=cpy/LIB1/*.CPY"},
       {"cpy"}},
      {"an absolute folder and an absolute path",
       {"COPY \"wsnames.cob\"", "    IN \"{ROOT}/app/copybooks\".", "COPY",
        "  \"{ROOT}/b/x.cpy\"."},
       {"other/wsnames.cob", "app/copybooks/wsnames.cob", "other/x.cpy", "b/x.cpy"},
       // Absolute paths are compared with the paths of absolute patterns.
       {"{ROOT}/other/*.cob", "--copy", "{ROOT}/app/copybooks/*.cob", "--copy",
        "{ROOT}/other/*.cpy", "--copy", "{ROOT}/b/*.cpy"},
       {"other", "app/copybooks", "b"}},
      {"a member copies a literal of its own",
       {"COPY \"outer.cpy\"."},
       {"cpy/outer.cpy", "cpy/inner.cpy", "more/inner.cpy"},
       {"more/*.cpy", "--copy", "cpy/*.cpy"},
       {"more", "cpy"}},
  };
  std::vector<Form> all(std::begin(forms), std::end(forms));
  // A quotation mark in a file name is this platform's.
  if (testing_own_binary()) {
    all.push_back({"a quotation mark inside apostrophes",
                   {"COPY 'c\"d'."},
                   {"cpy/c.cpy", "cpy/c\"d.cpy"},
                   {"cpy/*.cpy"},
                   {"cpy"}});
  }
  for (const Form& form : all) {
    SCOPED_TRACE(form.what);
    Tree tree;
    write_program(tree, form.program);
    for (const std::string& copy : form.copies) {
      tree.write(copy, copy == "cpy/outer.cpy"
                           ? source({"COPY \"../cpy/inner.cpy\"."})
                           : source({"01 F-" + std::to_string(copy.size()) + " PIC X."}));
    }
    const std::vector<std::string> included = compiler_includes(tree, form);
    ASSERT_FALSE(included.empty()) << "the compiler included nothing";
    EXPECT_EQ(brought_in(tree, form, {"--modern"}), included);
    // A --library reads names whole and statements to their periods alone.
    if (std::find(form.passes.begin(), form.passes.end(), "--library") != form.passes.end()) {
      EXPECT_EQ(brought_in(tree, form, {}), included) << "--library alone";
    }
  }
}

TEST(CompilerIncludes, AMemberNotWhereACompilerLooksIsTold) {
  Tree tree;
  write_program(tree, {"COPY \"wsnames.cob\" IN \"../books\".", "COPY \"sub/rec.cpy\"."});
  tree.write("other/wsnames.cob", source({"01 A PIC X."}));
  tree.write("cpy/rec.cpy", source({"01 B PIC X."}));
  const RunResult run =
      tree.run({"app/src/*.cob", "other/*.cob", "--copy", "cpy/*.cpy", "--modern"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "mbrgrid: 2 members written as paths are not where a compiler looks for them and were "
            "taken from other files: \"wsnames.cob\" IN \"../books\" (other/wsnames.cob; first in "
            "app/src/prog.cob, line 5), \"sub/rec.cpy\" (cpy/rec.cpy; first in app/src/prog.cob, "
            "line 6)\n");
  // The default run reads names by the line rule: no paths, nothing said.
  const RunResult plain = tree.run({"app/src/*.cob", "other/*.cob", "--copy", "cpy/*.cpy", "-q"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
}

TEST(CompilerIncludes, NamesInSmallLettersAreToldOnceWithTheOptionThatReadsThem) {
  Tree tree;
  tree.write("src/p.cbl", source({"DATA DIVISION.", "COPY deptrec.", "COPY Emp.", "COPY NONE."}));
  tree.write("cpy/deptrec.cpy", source({"01 D PIC X."}));
  tree.write("cpy/emp.cpy", source({"01 E PIC X."}));
  const RunResult run = tree.run({"src/*.cbl", "cpy/*.cpy"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The matrix is as it was; the notes name the cause, and a name no file
  // has in any case is still missing.
  EXPECT_EQ(tree.read("src/" + today() + ".MUG")
                .substr(tree.read("src/" + today() + ".MUG").find('\n') + 1),
            ",Emp     ,NONE    ,deptrec\r\nP       ,D,D,D\r\n");
  const std::string notes = run.err.substr(run.err.find("mbrgrid: "));
  EXPECT_EQ(notes.substr(0, notes.find(">>>>>")),
            "mbrgrid: 1 member is copied but not among the copy-member files read: NONE\n"
            "mbrgrid: 2 members are named in small letters and match copy-member files only in "
            "capitals: Emp, deptrec; --any-case reads them\n");
  const RunResult any_case = tree.run({"src/*.cbl", "cpy/*.cpy", "--any-case"});
  EXPECT_EQ(any_case.err,
            "mbrgrid: 1 member is copied but not among the copy-member files read: NONE\n");
}

TEST(CompilerIncludes, ALibraryOverTheCopyPatternsFilesHoldsThem) {
  Tree tree;
  tree.write("src/p.cbl", source({"DATA DIVISION.", "COPY ALTLB OF COPYLIB.", "COPY KP001."}));
  tree.write("cpy/altlb.cpy", source({"COPY KP002."}));
  tree.write("cpy/kp001.cpy", source({"01 A PIC X."}));
  tree.write("cpy/kp002.cpy", source({"01 B PIC X."}));
  const RunResult run =
      tree.run({"src/*.cbl", "cpy/*.cpy", "--library", "COPYLIB=cpy/*.cpy", "-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string matrix = tree.read("src/" + today() + ".MUG");
  EXPECT_EQ(matrix.substr(matrix.find('\n') + 1), ",ALTLB   ,KP001   ,KP002\r\nP       ,D,D,I\r\n");
}

// The literals of a statement are kept in the scan cache: a run that reads
// nothing again resolves the same.
TEST(CompilerIncludes, TheScanCacheKeepsTheLiterals) {
  Tree tree;
  write_program(tree, {"COPY \"wsnames.cob\" IN \"../copybooks\"."});
  tree.write("other/wsnames.cob", source({"01 A PIC X."}));
  tree.write("app/copybooks/wsnames.cob", source({"01 B PIC X."}));
  const std::vector<std::string> arguments = {
      "app/src/*.cob", "other/*.cob", "--copy",     "app/copybooks/*.cob",
      "--modern",      "--cache",     "scan.cache", "--format",
      "make",          "-o",          "-",          "-q"};
  const RunResult first = tree.run(arguments);
  const RunResult again = tree.run(arguments);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out.substr(0, first.out.find('\n')),
            "app/src/prog.o: app/src/prog.cob app/copybooks/wsnames.cob");
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(again.err, first.err);
}

// A file brought in by its path or its library, though another file of its
// name wins for an unqualified COPY, is what its programs are rebuilt for.
TEST(CompilerIncludes, AChangeOfAFileFoundByItsPathOrLibraryLeadsToItsPrograms) {
  Tree tree;
  write_program(tree, {"COPY \"wsnames.cob\" IN \"../copybooks\"."});
  tree.write("app/src/other.cob", source({"DATA DIVISION.", "COPY WSNAMES OF BOOKS."}));
  tree.write("other/wsnames.cob", source({"01 A PIC X."}));
  tree.write("app/copybooks/wsnames.cob", source({"01 B PIC X."}));
  const struct {
    std::vector<std::string> passes;
    std::string changed;
    std::string programs;
  } cases[] = {
      {{"--copy", "app/copybooks/*.cob", "--modern"},
       "app/copybooks/wsnames.cob",
       "app/src/prog.cob\n"},
      {{"--library", "BOOKS=app/copybooks/*.cob"},
       "app/copybooks/wsnames.cob",
       "app/src/other.cob\napp/src/prog.cob\n"},
      {{"--copy", "app/copybooks/*.cob", "--modern"}, "other/wsnames.cob", "app/src/other.cob\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changed + " " + c.passes[0]);
    std::vector<std::string> arguments = {"app/src/*.cob", "other/*.cob"};
    arguments.insert(arguments.end(), c.passes.begin(), c.passes.end());
    arguments.insert(arguments.end(), {"--changed", c.changed, "-o", "-", "-q"});
    const RunResult run = tree.run(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.programs);
  }
}

}  // namespace
}  // namespace mbrgrid::e2e
