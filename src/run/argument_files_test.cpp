#include "run/argument_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

// The arguments after expansion, joined by "|", or "error: " and the message.
std::string expand(MemoryFileSystem& files, const std::vector<std::string>& arguments) {
  std::vector<std::string> expanded;
  std::string error;
  if (!expand_argument_files(arguments, files, &expanded, &error)) return "error: " + error;
  std::string joined;
  for (std::size_t i = 0; i < expanded.size(); ++i) joined += (i > 0 ? "|" : "") + expanded[i];
  return joined;
}

TEST(ArgumentFilesTest, AnArgumentFileStandsForItsLines) {
  MemoryFileSystem files;
  files.add_file("team.args", "# the libraries, in order\n--copy\ncommon/*.cpy\n-q\n");
  files.add_file("dos.args", "src/*.cbl\r\n  my cpy/*.cpy \r\n#x\r\n");
  files.add_file("last.args", "-o\nout.csv");  // no line end at the end
  files.add_file("inner.args", "--jobs\n2\n@last.args\n");
  files.add_file("blank.args", "\n\nA\n");
  files.add_file("empty.args", "");
  files.add_file("dashes.args", "--\n@team.args\n");
  files.add_file("sub/where.args", "@team.args\n");
  const struct {
    std::vector<std::string> arguments;
    std::string expected;
  } cases[] = {
      {{"src/*.cbl", "@team.args", "cpy/*.cpy"}, "src/*.cbl|--copy|common/*.cpy|-q|cpy/*.cpy"},
      // CR LF ends a line too; spaces are part of the argument.
      {{"@dos.args"}, "src/*.cbl|  my cpy/*.cpy "},
      {{"@inner.args", "A"}, "--jobs|2|-o|out.csv|A"},
      // An empty line is an empty argument, which the options pass over.
      {{"@blank.args"}, "||A"},
      {{"@empty.args", "A"}, "A"},
      // After "--", on the command line or in a file, "@" is a character.
      {{"--", "@team.args"}, "--|@team.args"},
      {{"@dashes.args", "@team.args"}, "--|@team.args|@team.args"},
      {{"@", "B"}, "@|B"},
      // Names inside a file are from the current directory, not the file's.
      {{"@sub/where.args"}, "--copy|common/*.cpy|-q"},
      {{"A@team.args"}, "A@team.args"},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(files, c.arguments), c.expected) << c.arguments[0];
}

TEST(ArgumentFilesTest, AFileThatCannotBeReadOrNestsTooDeepIsAnError) {
  MemoryFileSystem files;
  files.add_file("self.args", "A\n@self.args\n");
  files.add_file("locked.args", "A\n");
  files.fail_open("locked.args", OpenResult::kPermissionDenied);
  files.add_file("broken.args", "A\nB\n");
  files.fail_read("broken.args", 2);
  files.add_file("calls-missing.args", "@gone.args\n");
  // Eight files deep is allowed, nine are not.
  for (int i = 1; i <= 9; ++i) {
    files.add_file("d" + std::to_string(i) + ".args",
                   i < 9 ? "@d" + std::to_string(i + 1) + ".args\n" : "deep\n");
  }
  files.add_file("d2-ok.args", "@d3.args\n");
  files.add_file("nul.args", std::string("--quiet\nsrc/*.cbl\0junk\ncpy/*.cpy\n", 33));
  files.add_file("calls-nul.args", "A\n@nul.args\n");
  files.add_file("nul-comment.args", std::string("# a\0\n", 5));
  const struct {
    std::vector<std::string> arguments;
    std::string expected;
  } cases[] = {
      {{"A", "@missing.args"}, "error: cannot read argument file missing.args: no such file"},
      {{"@calls-missing.args"}, "error: cannot read argument file gone.args: no such file"},
      {{"@locked.args"}, "error: cannot read argument file locked.args: permission denied"},
      {{"@self.args"}, "error: argument file self.args: argument files nest deeper than 8"},
      {{"@d1.args"}, "error: argument file d9.args: argument files nest deeper than 8"},
      {{"@d2-ok.args"}, "deep"},
      // A NUL would cut the argument short in silence.
      {{"@nul.args"},
       "error: argument file nul.args, line 2: a NUL byte, which no argument can hold"},
      {{"@calls-nul.args"},
       "error: argument file nul.args, line 2: a NUL byte, which no argument can hold"},
      {{"@nul-comment.args"},
       "error: argument file nul-comment.args, line 1: a NUL byte, which no argument can hold"},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(files, c.arguments), c.expected) << c.arguments[0];
  EXPECT_EQ(
      expand(files, {"@broken.args"}).rfind("error: cannot read argument file broken.args: ", 0),
      0u)
      << expand(files, {"@broken.args"});
}

}  // namespace
}  // namespace mbrgrid
