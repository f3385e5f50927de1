// The bash completion as bash runs it: the words offered for a command line
// typed so far.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

// What the completion offers, one word a line in bash's order, for the
// words typed so far, the last being the one completed; run in `tree`.
std::string completed(const Tree& tree, const std::vector<std::string>& words) {
  std::string array;
  for (const std::string& word : words) array += " " + shell_quoted(word);
  const std::string script = "source " + shell_quoted(MBRGRID_COMPLETION) +
                             "; COMP_WORDS=(mbrgrid" + array +
                             "); COMP_CWORD=" + std::to_string(words.size()) +
                             "; _mbrgrid; printf '%s\\n' \"${COMPREPLY[@]}\" | sort";
  const std::string out = tree.root() + ".completion.out";
  const std::string command = "cd " + shell_quoted(tree.root()) + " && bash --norc -c " +
                              shell_quoted(script) + " >" + shell_quoted(out) + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << slurp(out);
  std::string offered = slurp(out);
  std::error_code ignored;
  std::filesystem::remove(out, ignored);
  return offered;
}

TEST(Completion, OffersOptionsFormatsAndFileNames) {
  Tree tree;
  tree.write("src/pay.cbl", "");
  tree.write("src/post.cbl", "");
  tree.write("team.args", "");
  const struct {
    std::vector<std::string> words;
    std::string offered;
  } cases[] = {
      {{"--fo"}, "--format\n"},
      {{"--mo"}, "--modern\n"},
      {{"-q", "--ma"}, "--make-target\n"},
      {{"--format", ""}, "csv\ndot\nhtml\njson\nlist\nmake\npairs\n"},
      {{"--format", "p"}, "pairs\n"},
      // bash splits --format=m into --format, = and m.
      {{"--format", "=", "m"}, "make\n"},
      {{"--format", "="}, "csv\ndot\nhtml\njson\nlist\nmake\npairs\n"},
      // Patterns and the files of options: file names.
      {{"src/p"}, "src/pay.cbl\nsrc/post.cbl\n"},
      {{"src/*.cbl", "t"}, "team.args\n"},
      {{"-o", "src/pa"}, "src/pay.cbl\n"},
      {{"--copy", "s"}, "src\n"},
      {{"@te"}, "@team.args\n"},
      // Values of their own are not guessed at; after --, all is a pattern.
      {{"--jobs", ""}, "\n"},
      {{"--", "--fo"}, "\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(completed(tree, c.words), c.offered) << c.words.back();
  }
}

}  // namespace
}  // namespace mbrgrid::e2e
