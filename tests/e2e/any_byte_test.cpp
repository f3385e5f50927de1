// The built binary against any byte where a name or a list comes from
// outside: control bytes of names on the console, change lists that are cut
// off, binary or not there at all, lists from pipes, argument files holding a
// NUL, and help and version texts that cannot be written. Each surface is one
// table; each row a fault once found.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "background_run.h"
#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

// The control bytes of `text` other than its line ends.
std::string control_bytes(std::string_view text) {
  std::string found;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) found.push_back(c);
  }
  return found;
}

// Every console line that shows a name shows its control bytes as "?": no
// raw ESC acts on a terminal or a log viewer, no line end in a name forges
// a line of its own.
TEST(ConsoleNames, ControlBytesOfNamesAreShownAsQuestionMarks) {
  if (!testing_own_binary()) GTEST_SKIP() << "file names as bytes are this platform's";
  const struct {
    std::string_view what;
    std::string_view program;  // below S/
    std::vector<std::string> arguments;
    std::string shown;  // a line the console shows, whole
  } cases[] = {
      {"ESC in a program's name", "E\x1b[31m.CBL", {"S/*.CBL", "C/*.CPY"}, progress("E?[31M.CBL")},
      {"a line end in a name forges no line",
       "X\n>>>>> OUTPUT FILE NAME :FORGED.CBL",
       {"S/*.CBL", "C/*.CPY"},
       progress("X?>>>>> OUTPUT FILE NAME :FORGED.CBL")},
      {"DEL and a tab in a copy file's note",
       "P.CBL",
       {"S/*.CBL", "C/*.CPY", "--copy", "D/*"},
       "mbrgrid: 1 copy-member file is used by no program: U?V?W.CPY\n"},
      {"ESC in the output name", "P.CBL", {"S/\x1b[2JP*.CBL", "C/*.CPY"}, closing("S/?[2JP.MUG")},
  };
  for (const auto& c : cases) {
    Tree tree;
    tree.write("S/" + std::string(c.program), source({"DATA DIVISION.", "COPY M."}));
    tree.write("S/\x1b[2JP.CBL", source({"DATA DIVISION.", "COPY M."}));
    tree.write("C/M.CPY", "");
    tree.write("D/U\x7FV\tW.CPY", "");
    const RunResult run = tree.run(c.arguments);
    EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
    EXPECT_EQ(control_bytes(run.out + run.err), "") << c.what;
    EXPECT_NE((run.out + run.err).find(c.shown), std::string::npos) << c.what << ":\n"
                                                                    << run.out << run.err;
    EXPECT_EQ(run.out.find("\n>>>>> OUTPUT"), std::string::npos) << c.what;
  }
}

// `script` run by bash in the tree, every "MBRGRID" in it the binary under
// test, standard input as the script sets it (else empty).
RunResult run_script(const Tree& tree, std::string script) {
  for (std::size_t at; (at = script.find("MBRGRID")) != std::string::npos;) {
    script.replace(at, 7, command_under_test());
  }
  return tree.run_tool("bash -c " + shell_quoted(script) + " </dev/null");
}

// A list of changes is read from wherever standard input could come from,
// and one that cannot be read, or that is no list of changes, is a note
// and a status that -q does not hide: 1 when nothing of it is read, 2 when
// lines of it were passed over.
TEST(ChangeLists, EverySourceAndLineIsReadOrTold) {
  if (!testing_own_binary()) GTEST_SKIP() << "runs POSIX shell pipes and FIFOs";
  const std::string run = "MBRGRID -q --format list 'S/*.CBL' 'C/*.CPY' --changed-from ";
  const struct {
    std::string_view what;
    std::string script;
    int status;
    std::string_view out;
    std::string_view err;  // the start of the first line of standard error
  } cases[] = {
      {"standard input", "printf 'M\\tC/M.CPY\\n' | " + run + "-", 0, "S/P.CBL\n", ""},
      {"standard input closed", run + "- <&-", 1, "",
       "mbrgrid: --changed-from standard input: cannot read it: standard input is closed\n"},
      {"a FIFO", "mkfifo f && { printf 'C/M.CPY\\n' >f & } && " + run + "f", 0, "S/P.CBL\n", ""},
      {"/dev/stdin", "printf 'C/M.CPY\\n' | " + run + "/dev/stdin", 0, "S/P.CBL\n", ""},
      {"a process substitution", run + "<(printf 'C/M.CPY\\n')", 0, "S/P.CBL\n", ""},
      {"a directory", run + "S", 1, "",
       "mbrgrid: --changed-from S: cannot read it: it is not a regular file"},
      {"a rename cut off after a change", "printf 'M\\tC/M.CPY\\nR100\\told' | " + run + "-", 2,
       "S/P.CBL\n",
       "mbrgrid: --changed-from standard input, line 2: a change without its paths, passed "
       "over\n"},
      {"a rename cut off alone", "printf 'R100\\tC/M.CPY' | " + run + "-", 1, "",
       "mbrgrid: --changed-from standard input: no line of it is a change (line 1: a change "
       "without its paths)\n"},
      {"a status alone", "printf 'M\\t\\n' | " + run + "-", 1, "",
       "mbrgrid: --changed-from standard input: no line of it is a change"},
      {"control bytes in a line", "printf 'C/M.CPY\\n\\033[2J\\n' | " + run + "-", 2, "S/P.CBL\n",
       "mbrgrid: --changed-from standard input, line 2: not a change: it holds control bytes, "
       "passed over\n"},
      {"random bytes", "head -c 1000000 /dev/urandom >r && " + run + "r", 1, "",
       "mbrgrid: --changed-from r: not a list of changed files: line "},
  };
  for (const auto& c : cases) {
    Tree tree;
    tree.write("S/P.CBL", source({"DATA DIVISION.", "COPY M."}));
    tree.write("C/M.CPY", "");
    const RunResult result = run_script(tree, c.script);
    EXPECT_EQ(result.status, c.status) << c.what << ": " << result.err;
    EXPECT_EQ(result.out, c.out) << c.what;
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.what;
  }
}

// An argument file is read from wherever a list of changes is, and one
// holding a NUL, which would cut an argument short, is refused by file and
// line.
TEST(ArgumentFiles, AnArgumentFileHoldingANulIsRefusedAndAPipeIsRead) {
  if (!testing_own_binary()) GTEST_SKIP() << "runs POSIX shell pipes";
  const struct {
    std::string_view what;
    std::string script;
    int status;
    std::string_view err;  // the start of standard error
  } cases[] = {
      {"a NUL in a line", "printf 'S/*.CBL\\0junk\\nC/*.CPY\\n' >a && MBRGRID -q @a", 1,
       "mbrgrid: argument file a, line 1: a NUL byte, which no argument can hold\n"},
      {"a process substitution", "MBRGRID -q @<(printf 'S/*.CBL\\nC/*.CPY\\n')", 0, ""},
  };
  for (const auto& c : cases) {
    Tree tree;
    tree.write("S/P.CBL", source({"DATA DIVISION.", "COPY M."}));
    tree.write("C/M.CPY", "");
    const RunResult result = run_script(tree, c.script);
    EXPECT_EQ(result.status, c.status) << c.what << ": " << result.err;
    EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.what;
    EXPECT_EQ(tree.exists("S/" + today() + ".MUG"), c.status == 0) << c.what;
  }
}

// A run whose answer is its text on standard output ends with status 1 when
// that text cannot be written, as an answer to the same device does.
TEST(ShownText, HelpVersionAndUsageToAFullDeviceEndWithStatusOne) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  const std::string_view cases[] = {"--help", "--version", "", "-q --help", "--help --version"};
  Tree tree;
  for (std::string_view arguments : cases) {
    const std::string command = command_under_test() + " " + std::string(arguments);
    const RunResult written = tree.run_tool(command);
    EXPECT_EQ(written.status, 0) << arguments << ": " << written.err;
    EXPECT_NE(written.out, "") << arguments;
    const RunResult lost = tree.run_tool("(" + command + " >/dev/full)");
    EXPECT_EQ(lost.status, 1) << arguments;
    EXPECT_NE(lost.err.find("mbrgrid: standard output went away"), std::string::npos)
        << arguments << ": " << lost.err;
  }
}

}  // namespace
}  // namespace mbrgrid::e2e
