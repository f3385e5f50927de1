/*
 * Writes the same rows with one, two and nine workers and requires identical files. The run with
 * one worker goes first, because its output becomes the text that the others are compared with.
 */
#include "writers/row_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "answer/answer.h"
#include "support/answer_for_test.h"
#include "support/capturing_console.h"
#include "support/memory_file_system.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

// Rows of many pieces come out in row order, however many
// threads make them.
TEST(RowLinesTest, EveryNumberOfWorkersWritesTheRowsInOrder) {
  // With 16 rows a piece, 290 programs make 19 pieces, the last holding only 2 rows.
  std::string programs;
  for (int p = 0; p < 290; ++p) {
    if (p > 0) programs += "; ";
    // Counting from 1000 gives every name four digits, so sorting by name keeps the order of the
    // numbers.
    programs += "P" + std::to_string(1000 + p) + ".CBL: A" + std::to_string(p % 7) + " B";
  }
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  scan_for_test(*tables, console, programs, "B.CPY: A1 C; C.CPY: A3");
  const Answer answer = answer_for_test(*tables, console);
  auto format = [&](RowWorker& worker, std::size_t file_index, std::string& lines) {
    worker.builder.build(file_index, worker.row);
    OutputWriter::append_record(lines, worker.row.view());
  };
  std::string expected;
  for (unsigned workers : {1u, 2u, 9u}) {
    MemoryFileSystem files;
    OutputWriter out(files, "rows.txt");
    out.open();
    write_row_lines(answer, workers, format, out);
    ASSERT_TRUE(out.finish());
    if (workers == 1) {
      expected = files.file("rows.txt");
      EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 290);
      // The name is padded to eight columns, and the first program must lead.
      EXPECT_EQ(expected.substr(0, 8), "P1000   ");
    } else {
      EXPECT_EQ(files.file("rows.txt"), expected) << workers << " workers";
    }
  }
}

}  // namespace
}  // namespace mbrgrid
