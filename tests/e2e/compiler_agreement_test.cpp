// The members a program includes under --modern are those a compiler
// includes: each fixture of the table below is run through the tool and,
// where GnuCOBOL is installed, through `cobc -E`, whose #line markers name
// every file it includes; both must give the member files the table says.
// The default run keeps its own rule, which the table gives beside.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler_run.h"
#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

using Files = std::set<std::string>;

// A program of fixed form around `body`, lines that start in column 8.
std::string program(std::initializer_list<std::string_view> body) {
  std::string text = source({"IDENTIFICATION DIVISION.", "PROGRAM-ID. PROG."});
  for (std::string_view each : body) {
    text += each;
    text += '\n';
  }
  return text;
}

struct Case {
  const char* what;
  std::string program;
  // Each member file and its text; a member without text is a comment.
  std::vector<std::pair<std::string, std::string>> members;
  std::vector<std::string> options;  // beside --modern
  Files modern;                      // the member files included
  Files plain;                       // those of the run without --modern
};

std::vector<Case> cases() {
  auto member = [](std::string name, std::string text = "      * a member\n") {
    return std::pair<std::string, std::string>{"cpy/" + name + ".CPY", text};
  };
  return {
      {"COPY in every division",
       program({"       ENVIRONMENT DIVISION.", "       CONFIGURATION SECTION.",
                "       SPECIAL-NAMES.", "           COPY SPECIAL.", "       REPOSITORY.",
                "           COPY PROTO.", "       INPUT-OUTPUT SECTION.", "       FILE-CONTROL.",
                "           COPY SELECTS.", "       DATA DIVISION.",
                "       WORKING-STORAGE SECTION.", "           COPY WSREC.",
                "       PROCEDURE DIVISION.", "           COPY PROCS.", "           STOP RUN."}),
       {member("SPECIAL"), member("PROTO"), member("SELECTS"), member("WSREC"), member("PROCS")},
       {},
       {"cpy/PROCS.CPY", "cpy/PROTO.CPY", "cpy/SELECTS.CPY", "cpy/SPECIAL.CPY", "cpy/WSREC.CPY"},
       {"cpy/PROCS.CPY", "cpy/WSREC.CPY"}},
      {"COPY on the first line",
       "       COPY FIRST.\n" + program({"       DATA DIVISION."}),
       {member("FIRST")},
       {},
       {"cpy/FIRST.CPY"},
       {}},
      {"the name on the next line",
       program({"       DATA DIVISION.", "       WORKING-STORAGE SECTION.", "           COPY",
                "      * the member", "               NEXTL."}),
       {member("NEXTL")},
       {},
       {"cpy/NEXTL.CPY"},
       {}},
      {"the library on the next line",
       program({"       DATA DIVISION.", "       WORKING-STORAGE SECTION.",
                "           COPY ALTLB OF", "               LIB1."}),
       {member("ALTLB"), {"cpy/LIB1/ALTLB.CPY", "      * the library's\n"}},
       {"--library", "LIB1=cpy/LIB1/*.CPY"},
       {"cpy/LIB1/ALTLB.CPY"},
       // --library reads the statement to its period in every run.
       {"cpy/LIB1/ALTLB.CPY"}},
      {">> SOURCE with a space, FORMAT IS",
       program({"       DATA DIVISION.", "       >> SOURCE FORMAT IS FREE", "COPY FREEA.",
                ">>SOURCE FIXED", "           COPY FIXEDA."}),
       {member("FREEA"), member("FIXEDA")},
       {},
       {"cpy/FIXEDA.CPY", "cpy/FREEA.CPY"},
       {"cpy/FIXEDA.CPY"}},
      {">>source in small letters, without FORMAT",
       program({"       DATA DIVISION.", "           >>source free", "COPY FREEA.",
                "  >>source format fixed", "           COPY FIXEDA."}),
       {member("FREEA"), member("FIXEDA")},
       {},
       {"cpy/FIXEDA.CPY", "cpy/FREEA.CPY"},
       {"cpy/FIXEDA.CPY"}},
      {"$SET SOURCEFORMAT in its spellings",
       program({"       DATA DIVISION.", "      $SET SOURCEFORMAT\"FREE\"", "COPY FREEA.",
                "$SET SOURCEFORMAT(FIXED)", "           $SET SOURCEFORMAT \"FREE\"", "COPY FREEB.",
                "  $set sourceformat'fixed'", "           COPY FIXEDA."}),
       {member("FREEA"), member("FREEB"), member("FIXEDA")},
       {},
       {"cpy/FIXEDA.CPY", "cpy/FREEA.CPY", "cpy/FREEB.CPY"},
       {"cpy/FIXEDA.CPY"}},
      {"a copy member that switches its own form",
       program({"       DATA DIVISION.", "           COPY OUTER."}),
       {member("OUTER", "      >>SOURCE FREE\n  COPY INNER.\n"), member("INNER")},
       {},
       {"cpy/INNER.CPY", "cpy/OUTER.CPY"},
       {"cpy/OUTER.CPY"}},
  };
}

// The member files a run's pairs answer names.
Files tool_members(const Tree& tree, const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {"src/*.CBL", "cpy/*.CPY", "--format", "pairs", "-o", "-"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const RunResult run = tree.run(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  Files files;
  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    if (line.ends_with('\r')) line.pop_back();
    const std::vector<std::string> fields = quoted_csv_fields(line);
    if (fields.size() == 6 && !fields[5].empty()) files.insert(fields[5]);
  }
  return files;
}

// The files `cobc -E` includes in the program.
Files compiler_members(const Tree& tree) {
  const std::vector<std::string> files = compiler_includes(tree, "", "-I cpy", "src/PROG.CBL");
  return Files(files.begin(), files.end());
}

TEST(CompilerAgreement, ModernIncludesWhatTheCompilerIncludes) {
  const bool compiler = have_compiler();
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    Tree tree;
    tree.write("src/PROG.CBL", c.program);
    for (const auto& [path, text] : c.members) tree.write(path, text);
    std::vector<std::string> modern = {"--modern"};
    modern.insert(modern.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(tool_members(tree, modern), c.modern);
    EXPECT_EQ(tool_members(tree, c.options), c.plain);
    if (compiler) {
      EXPECT_EQ(compiler_members(tree), c.modern);
    }
  }
  if (!compiler)
    GTEST_SKIP() << "cobc (GnuCOBOL) is not installed: the table is not checked "
                    "against the compiler";
}

}  // namespace
}  // namespace mbrgrid::e2e
