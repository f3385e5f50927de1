/*
 * Checks which programs are listed and in what order, then what a failed write leaves behind. The
 * output goes to a file system in memory and the messages to a capturing console, so both can be
 * compared as text.
 */
#include "matrix/list_writer.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/capturing_console.h"
#include "support/memory_file_system.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

TEST(WriteProgramListTest, EveryProgramOrTheAffectedOnesInOrder) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  scan_for_test(*tables, console, "P.CBL: A; Q.CBL:; R.CBL: B", "A.CPY: B");
  AffectedPrograms affected;
  // Program 3 comes before program 1, so the expected list shows that the order of this vector
  // counts and not that of the table.
  affected.programs.push_back(AffectedProgram{3, "R.CBL", {}});
  affected.programs.push_back(AffectedProgram{1, "P.CBL", {}});
  const struct {
    std::string_view what;
    const AffectedPrograms* affected;
    std::string_view list;
  } cases[] = {
      {"every program file, copy-member files left out", nullptr, "P.CBL\nQ.CBL\nR.CBL\n"},
      {"the affected programs as they come", &affected, "R.CBL\nP.CBL\n"},
  };
  for (const auto& c : cases) {
    // A new file system for each case keeps the output of one case out of the next.
    MemoryFileSystem files;
    OutputWriter out(files, OutputTo::kStandardOutput, "");
    EXPECT_TRUE(write_program_list(*tables, c.affected, out, console)) << c.what;
    EXPECT_EQ(files.standard_output(), c.list) << c.what;
  }
  EXPECT_EQ(console.err, "");
}

TEST(WriteProgramListTest, AFailedWriteIsReported) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  scan_for_test(*tables, console, "P.CBL:", "");
  MemoryFileSystem files;
  files.fail_output_after(2);
  OutputWriter out(files, "list.txt");
  EXPECT_FALSE(write_program_list(*tables, nullptr, out, console));
  EXPECT_FALSE(files.has_file("list.txt"));
  // Searching backwards from position 0 can match only at the start, so the reason after the colon
  // is left open.
  EXPECT_EQ(console.err.rfind("mbrgrid: cannot write list.txt: ", 0), 0u) << console.err;
}

}  // namespace
}  // namespace mbrgrid
