/*
 * Runs a table of command lines through read_arguments and then answer_target, and compares the
 * five fields of the result. The rows combine the ways to choose a format with the ways to choose
 * a place, so that a change in which option wins makes a row fail. Every row must also be accepted
 * by the option reader itself.
 */
#include "run/answer_target.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixed_clock.h"

namespace mbrgrid {
namespace {

TEST(AnswerTargetTest, TheCommandLineTellsFormatPlaceAndNames) {
  const struct {
    std::vector<std::string> arguments;
    std::string_view format;
    bool to_standard_output;
    // An empty path is what a row for standard output expects, since no file is created there.
    std::string_view path, shown_name, title_name;
  } cases[] = {
      {{"S/PG*.CBL", "C/*"}, "csv", false, "S/PG.MUG", "S/PG.MUG", "S/PG.MUG"},
      {{"-o", "res\\m x.csv", "S/PG*.CBL", "C/*"},
       "csv",
       false,
       "res/m x.csv",
       "res\\m x.csv",
       "res\\m x.csv"},
      {{"--output=-", "S/PG*.CBL", "C/*"}, "csv", true, "", "-", "S/PG.MUG"},
      {{"--format", "pairs", "S/*.CBL", "C/*"}, "pairs", true, "", "-", "S/261222.MUG"},
      {{"--format=make", "-o", "deps.mk", "S/*", "C/*"},
       "make",
       false,
       "deps.mk",
       "deps.mk",
       "deps.mk"},
      {{"--member", "A", "S/PG*", "C/*"}, "pairs", true, "", "-", "S/PG.MUG"},
      {{"--member", "A", "-o", "a.csv", "S/PG*", "C/*"}, "pairs", false, "a.csv", "a.csv", "a.csv"},
      {{"--member", "A", "--format", "csv", "S/PG*", "C/*"},
       "csv",
       false,
       "S/PG.MUG",
       "S/PG.MUG",
       "S/PG.MUG"},
      {{"--changed", "C/A", "S/PG*", "C/*"}, "list", true, "", "-", "S/PG.MUG"},
      {{"--changed-from", "-", "-o", "r.txt", "S/PG*", "C/*"},
       "list",
       false,
       "r.txt",
       "r.txt",
       "r.txt"},
      {{"--changed", "C/A", "--member", "A", "--format", "csv", "S/PG*", "C/*"},
       "csv",
       false,
       "S/PG.MUG",
       "S/PG.MUG",
       "S/PG.MUG"},
      {{"--format", "list", "S/PG*", "C/*"}, "list", true, "", "-", "S/PG.MUG"},
      {{"--format", "make", "-o", "-", "S/PG*", "C/*"}, "make", true, "", "-", "S/PG.MUG"},
  };
  FixedClock clock("261222");
  for (const auto& c : cases) {
    // New options for each row, so that nothing one command line sets carries over into the next.
    Options options;
    std::string error;
    // A refused row ends the test here, before a target is worked out from options read only in
    // part.
    ASSERT_TRUE(read_arguments(c.arguments, &options, &error)) << error;
    const AnswerTarget target = answer_target(options, clock);
    const std::string what = c.arguments.front() + " ... " + c.arguments.back();
    EXPECT_EQ(target.format->name, c.format) << what;
    EXPECT_EQ(target.to_standard_output, c.to_standard_output) << what;
    EXPECT_EQ(target.path, c.path) << what;
    EXPECT_EQ(target.shown_name, c.shown_name) << what;
    EXPECT_EQ(target.title_name, c.title_name) << what;
  }
}

}  // namespace
}  // namespace mbrgrid
