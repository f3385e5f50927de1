#include "run/arguments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/capturing_console.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

TEST(CommandTextTest, JoinsWithSingleSpacesWithoutLeadingSpaces) {
  EXPECT_EQ(make_command_text({}), "");
  EXPECT_EQ(make_command_text({"src/*.cbl", "cpy/*.cpy"}), "src/*.cbl cpy/*.cpy");
  EXPECT_EQ(make_command_text({"  src/*.cbl", "cpy/*.cpy "}), "src/*.cbl cpy/*.cpy ");
  EXPECT_EQ(make_command_text({"", "", "A"}), "A");
  // An empty word still gets its separator, so two spaces stand between A and B; in the row above,
  // the separators come first and are removed as leading spaces.
  EXPECT_EQ(make_command_text({"A", "", "B"}), "A  B");
  // Only spaces are removed at the front, so a tab stays.
  EXPECT_EQ(make_command_text({"\tA"}), "\tA");
}

struct SplitCase {
  std::string text;
  std::string source_pattern;
  std::string copy_pattern;
  std::size_t word_count;
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, Splits) {
  auto state = std::make_unique<RunState>();
  // Values from an earlier use, so that a row expecting an empty pattern shows that the split
  // clears it.
  state->source_pattern = "OLD";
  state->copy_pattern = "OLD";
  state->command_text = GetParam().text;
  split_command_text(*state);
  EXPECT_EQ(state->source_pattern, GetParam().source_pattern);
  EXPECT_EQ(state->copy_pattern, GetParam().copy_pattern);
  EXPECT_EQ(state->word_count, GetParam().word_count);
}

// The row " A" sets the text directly, as make_command_text would have removed the space. The
// search from position 0 finds the space at once, so an empty word is counted first and A becomes
// the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    testing::Values(SplitCase{"", "", "", 0}, SplitCase{"A", "A", "", 1},
                    SplitCase{"A ", "A", "", 1}, SplitCase{"A B", "A", "B", 2},
                    // A run of spaces separates like one.
                    SplitCase{"A     B   ", "A", "B", 2},
                    // A tab belongs to the word.
                    SplitCase{"A\tB C", "A\tB", "C", 2}, SplitCase{"A B\t", "A", "B\t", 2},
                    // The third word is counted and ignored; nothing after it is looked at.
                    SplitCase{"A B C", "A", "B", 3}, SplitCase{"A B C D E", "A", "B", 3},
                    // A text beginning with a space has an empty first word.
                    SplitCase{" A", "", "A", 2},
                    // Nothing is cut: long words, and words past 128 characters.
                    SplitCase{std::string(60, 'x') + " " + std::string(70, 'y'),
                              std::string(60, 'x'), std::string(70, 'y'), 2},
                    SplitCase{std::string(127, 'x') + " B", std::string(127, 'x'), "B", 2},
                    SplitCase{std::string(300, 'x'), std::string(300, 'x'), "", 1}));

// The usage lines as the user sees them, each padded to its width.
std::string usage_text() {
  struct Line {
    std::size_t width;
    std::string text;
  };
  // Written out in full rather than taken from the table in arguments.cpp, so that a change to a
  // text or a width there is noticed. The line of 78 dashes has width 79 and so ends in one space.
  const Line lines[] = {
      {72, "Command format : MBRGRID Target-source-file-name  Target-copy-file-name"},
      {79, std::string(78, '-')},
      {65, "          Target-source-file-name : COBOL Program Source File(s)"},
      {62, "          Target-copy-file-name   : COBOL Copy Source File(s)"},
      {65, "          Output file name is  Target-source-file-name + '.CSV'"},
      {58, "            Example.1  C:\\SRC\\AA*.*   ==>   C:\\SRC\\AA.CSV"},
      {62, "                   .2  C:\\SRC\\*.*     ==>   C:\\SRC\\yymmdd.CSV"},
  };
  std::string text;
  for (const Line& line : lines) {
    // The padding below is an unsigned difference, so no text may be longer than its width.
    EXPECT_LE(line.text.size(), line.width);
    text += line.text + std::string(line.width - line.text.size(), ' ') + "\n";
  }
  return text;
}

TEST(ShowUsageTest, ShowsTheSevenLinesPadded) {
  CapturingConsole console;
  show_usage(console);
  EXPECT_EQ(console.out, usage_text());
  EXPECT_EQ(console.err, "");
}

// A state with leftovers in its tables and a platform made of test doubles. The constructor body
// runs after all members are initialised, so it can use `state` although that is declared further
// down.
class ReadArgumentsTest : public testing::Test {
 protected:
  ReadArgumentsTest() {
    // A leftover of an earlier use, to see whether the tables are cleared.
    state->tables.files.at(1).kind = 'C';
    state->tables.members.at(4000).member_name = make_name("LEFT");
  }
  // Looks only at the two entries the constructor marked, one in each table, not at the whole of
  // them.
  bool tables_cleared() const {
    return state->tables.files.at(1).kind == ' ' &&
           is_blank(state->tables.members.at(4000).member_name);
  }
  void read(const std::vector<std::string>& arguments) {
    read_arguments(*state, platform, arguments);
  }

  std::unique_ptr<RunState> state = std::make_unique<RunState>();
  CapturingConsole console;
  FixedClock clock{"240305"};
  MemoryFileSystem files;
  // Declared after the console, clock and file system it is built from, since members are
  // initialised in the order of their declaration.
  Platform platform{console, clock, files};
};

TEST_F(ReadArgumentsTest, FormsTheNameAndClearsTheTables) {
  read({"  C:\\SRC\\*.CBL", "C:\\CPY\\*.CPY"});
  EXPECT_EQ(state->command_text, "C:\\SRC\\*.CBL C:\\CPY\\*.CPY");
  EXPECT_EQ(state->source_pattern, "C:\\SRC\\*.CBL");
  EXPECT_EQ(state->copy_pattern, "C:\\CPY\\*.CPY");
  EXPECT_EQ(state->word_count, 2u);
  // read_arguments itself writes only '1' to this field, so '0' is the value the new state began
  // with.
  EXPECT_EQ(state->usage_shown, '0');
  // The name part "*.CBL" begins with "*", so the clock's date takes its place and the directory
  // before it is kept.
  EXPECT_EQ(state->output_file_name, "C:\\SRC\\240305.MUG");
  EXPECT_TRUE(tables_cleared());
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(console.err, "");
}

// The output name depends on the first word alone, so it is formed even though copy_pattern stays
// empty.
TEST_F(ReadArgumentsTest, AMissingSecondWordIsNoErrorHere) {
  read({"src/AA*.cbl"});
  EXPECT_EQ(state->copy_pattern, "");
  EXPECT_EQ(state->output_file_name, "src/AA.MUG");
  EXPECT_EQ(state->usage_shown, '0');
}

// When the shell replaces a pattern by file names, the second of them lands in copy_pattern. The
// count stops at 3 for these four words, which still shows that there were more than two.
TEST_F(ReadArgumentsTest, ShellExpandedPatternsAreCounted) {
  read({"src/a.cbl", "src/b.cbl", "src/c.cbl", "cpy/x.cpy"});
  EXPECT_EQ(state->source_pattern, "src/a.cbl");
  EXPECT_EQ(state->copy_pattern, "src/b.cbl");
  EXPECT_EQ(state->word_count, 3u);
}

class UsageRequestTest : public ReadArgumentsTest,
                         public testing::WithParamInterface<std::vector<std::string>> {};

// The planted leftovers must survive: that shows the return comes before the tables are cleared,
// just as the empty name shows it comes before one is formed.
TEST_P(UsageRequestTest, ShowsUsageAndFormsNothing) {
  read(GetParam());
  EXPECT_EQ(state->usage_shown, '1');
  EXPECT_EQ(console.out, usage_text());
  EXPECT_EQ(state->output_file_name, "");
  EXPECT_FALSE(tables_cleared());
}

// The first three rows all end as an empty command text and so as an empty first word. The rows
// with further words show that these change nothing once the first asks for help.
INSTANTIATE_TEST_SUITE_P(Requests, UsageRequestTest,
                         testing::Values(std::vector<std::string>{}, std::vector<std::string>{""},
                                         std::vector<std::string>{"   "},
                                         std::vector<std::string>{"/?"},
                                         std::vector<std::string>{"/?", "A", "B"},
                                         std::vector<std::string>{"--help"},
                                         std::vector<std::string>{"-h", "cpy/*.cpy"}));

struct PatternCase {
  std::string word;
  std::string output_file_name;
};

// Words that come close to a request for help without matching one: the comparison is exact, case
// included, and a tab is not taken as blank.
class NotAUsageRequestTest : public ReadArgumentsTest,
                             public testing::WithParamInterface<PatternCase> {};

TEST_P(NotAUsageRequestTest, TakesTheWordAsAPattern) {
  read({GetParam().word, "cpy/*.cpy"});
  EXPECT_EQ(state->usage_shown, '0');
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(state->source_pattern, GetParam().word);
  EXPECT_EQ(state->output_file_name, GetParam().output_file_name);
}

INSTANTIATE_TEST_SUITE_P(Words, NotAUsageRequestTest,
                         testing::Values(PatternCase{"/?X", "/?X.MUG"}, PatternCase{"/h", "/h.MUG"},
                                         PatternCase{"-help", "-help.MUG"},
                                         PatternCase{"--HELP", "--HELP.MUG"},
                                         PatternCase{"\t", "\t.MUG"},
                                         PatternCase{"-h\t", "-h\t.MUG"}));

}  // namespace
}  // namespace mbrgrid
