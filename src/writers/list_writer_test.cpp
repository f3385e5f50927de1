/*
 * Runs the list writer on a small answer built in memory and compares what reaches standard
 * output. It also checks that the format is registered under "list" and goes to standard output.
 */
#include "writers/list_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/text_line_end.h"
#include "support/answer_for_test.h"
#include "support/capturing_console.h"
#include "support/memory_file_system.h"
#include "writers/answer_formats.h"

namespace mbrgrid {
namespace {

TEST(WriteProgramListTest, TheProgramFilesOfTheRowsInRowOrder) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  Answer answer =
      prepare_answer_for_test(*tables, console, "R.CBL: A; P.CBL:; Q.CBL: B", "A.CPY: B", "s/");
  const struct {
    std::string_view what;
    // These are file indexes: 3 is Q.CBL and 1 is R.CBL, so {3, 1} must list Q before R, without
    // sorting by index.
    std::vector<std::uint32_t> rows;  // empty: as built
    std::string_view list;
  } cases[] = {
      {"every program file in row order, no member file", {}, "s/P.CBL\ns/Q.CBL\ns/R.CBL\n"},
      {"the rows an answer keeps", {3, 1}, "s/Q.CBL\ns/R.CBL\n"},
  };
  for (const auto& c : cases) {
    Answer shown = answer;
    if (!c.rows.empty()) shown.rows = c.rows;
    MemoryFileSystem files;
    OutputWriter out(files, OutputTo::kStandardOutput, "");
    ASSERT_TRUE(write_output_for_test(out, [&](OutputWriter& w) { write_program_list(shown, w); }));
    std::string expected;
    // The table writes line ends as \n; they are turned into the platform's own before comparing.
    for (char ch : c.list) {
      if (ch == '\n') {
        expected += kTextLineEnd;
      } else {
        expected += ch;
      }
    }
    EXPECT_EQ(files.standard_output(), expected) << c.what;
  }
  EXPECT_NE(find_answer_format("list"), nullptr);
  EXPECT_TRUE(find_answer_format("list")->to_standard_output);
}

}  // namespace
}  // namespace mbrgrid
