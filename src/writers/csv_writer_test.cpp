#include "writers/csv_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/answer_for_test.h"
#include "support/capturing_console.h"
#include "support/memory_file_system.h"
#include "support/tables_for_test.h"
#include "writers/answer_formats.h"

namespace mbrgrid {
namespace {

class WriteMatrixTest : public testing::Test {
 protected:
  // The tables as the processing loop leaves them for the writer.
  void scan(std::string_view programs, std::string_view copies) {
    answer = prepare_answer_for_test(*tables, console, programs, copies);
  }

  // Writes the matrix under `name`, created with every "\\" read as "/",
  // as a run writes its answer.
  bool write(const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    OutputWriter out(files, path);
    RunReport facts;
    facts.title_name = name;
    facts.run_date = "240305";
    return write_answer_for_test("csv", answer, facts, out, console);
  }

  // A program copying the members M0001, M0002, ... in that order, so that
  // column c is the member Mc, padded to 8 characters by its name.
  void scan_one_program_copying(int members) {
    std::string copies = "PGA.CBL:";
    for (int i = 1; i <= members; ++i) copies += " " + member_name(i);
    scan(copies, "X.CPY:");
  }
  static std::string member_name(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "M%07d", i);
    return text;
  }

  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  Answer answer;
  CapturingConsole console;
  MemoryFileSystem files;
};

TEST_F(WriteMatrixTest, WritesTheMatrixByteForByte) {
  scan("PGB.CBL: CPYY; PGA.CBL: CPYX CPYY", "CPYX.CPY: CPYZ; CPYY.CPY:; CPYZ.CPY:");
  ASSERT_TRUE(write("C:\\SRC\\PG.MUG"));
  EXPECT_EQ(files.file("C:/SRC/PG.MUG"),
            "C:\\SRC\\PG.MUG,240305,005,003\r\n"
            ",CPYX    ,CPYY    ,CPYZ\r\n"
            "PGA     ,D,D,I\r\n"
            "PGB     , ,D,\r\n");
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(console.err, "");
  EXPECT_FALSE(files.output_is_open());
}

TEST_F(WriteMatrixTest, NamesAndBlankCells) {
  // An 8-character name runs up to its comma; a program without COPY has a
  // blank cell for each column, the last one dropped.
  scan("PROGRAM8.CBL: CPYA; NOCOPY.CBL:; BOTH.CBL: CPYA CPYB", "CPYB.CPY: CPYA; CPYA.CPY:");
  ASSERT_TRUE(write("out/P.MUG"));
  EXPECT_EQ(files.file("out/P.MUG"),
            "out/P.MUG,240305,005,002\r\n"
            ",CPYA    ,CPYB\r\n"
            "BOTH    ,B,D\r\n"
            "NOCOPY  , ,\r\n"
            "PROGRAM8,D,\r\n");
}

TEST_F(WriteMatrixTest, KeepsOnlyTheKeptColumnsAndCountsThem) {
  scan("PGB.CBL: CPYY; PGA.CBL: CPYX CPYY", "CPYX.CPY: CPYZ; CPYY.CPY:; CPYZ.CPY:");
  const struct {
    std::vector<std::string> names;
    std::string_view matrix;
  } cases[] = {
      {{"CPYZ", "CPYX"},
       "P.MUG,240305,005,002\r\n,CPYX    ,CPYZ\r\nPGA     ,D,I\r\nPGB     , ,\r\n"},
      {{"CPYY"}, "P.MUG,240305,005,001\r\n,CPYY\r\nPGA     ,D\r\nPGB     ,D\r\n"},
      {{}, "P.MUG,240305,005,000\r\n\r\nPGA\r\nPGB\r\n"},
  };
  const MatrixColumns all_columns = answer.columns;
  for (const auto& c : cases) {
    answer.columns = all_columns;
    keep_named_columns(*tables, c.names, answer.columns);
    ASSERT_TRUE(write("P.MUG"));
    EXPECT_EQ(files.file("P.MUG"), c.matrix) << c.matrix;
  }
}

TEST_F(WriteMatrixTest, WithoutColumnsTheHeadingIsEmptyAndRowsHoldOnlyNames) {
  scan("PGA.CBL:; B.CBL:", "CPYX.CPY: CPYY; CPYY.CPY:; C3.CPY:; C4.CPY:; C5.CPY:");
  ASSERT_TRUE(write("AA.MUG"));
  EXPECT_EQ(files.file("AA.MUG"), "AA.MUG,240305,007,000\r\n\r\nB\r\nPGA\r\n");
}

TEST_F(WriteMatrixTest, NoProgramLineWhenNoProgramFileOpened) {
  scan("", "CPYX.CPY: CPYY; CPYY.CPY:");
  ASSERT_TRUE(write("AA.MUG"));
  EXPECT_EQ(files.file("AA.MUG"), "AA.MUG,240305,002,000\r\n\r\n");
}

TEST_F(WriteMatrixTest, AFileOfBothPassesHasOnlyItsProgramLine) {
  scan("PGA.CBL: CPYX", "PGA.CBL: CPYX; CPYX.CPY:");
  ASSERT_TRUE(write("AA.MUG"));
  EXPECT_EQ(files.file("AA.MUG"), "AA.MUG,240305,003,001\r\n,CPYX\r\nPGA     ,D\r\n");
}

TEST_F(WriteMatrixTest, LongNameOnTheTitleLineIsWhole) {
  scan("PGA.CBL:", "X.CPY:");
  std::string directory = "/home/someone/projects/payroll/cobol/sources/";
  ASSERT_TRUE(write(directory + "240305.MUG"));
  EXPECT_EQ(files.file(directory + "240305.MUG"),
            directory + "240305.MUG,240305,002,000\r\n\r\nPGA\r\n");
}

TEST_F(WriteMatrixTest, ColumnTwoHundredFiftySixKeepsFourCharactersOfItsName) {
  scan_one_program_copying(256);
  ASSERT_TRUE(write("AA.MUG"));
  std::string heading;
  for (int i = 1; i <= 255; ++i) heading += "," + member_name(i);
  heading += ",M000";
  ASSERT_EQ(heading.size(), 2300u);
  std::string row = "PGA     ";
  for (int i = 1; i <= 256; ++i) row += ",D";
  EXPECT_EQ(files.file("AA.MUG"), "AA.MUG,240305,002,256\r\n" + heading + "\r\n" + row + "\r\n");
  EXPECT_EQ(console.out, "");
  EXPECT_EQ(console.err,
            "mbrgrid: the heading line is cut at 2300 characters: column 256 keeps 4 characters "
            "of its member name\n");
}

TEST_F(WriteMatrixTest, LaterColumnsLoseTheirHeadingButKeepTheirCells) {
  scan_one_program_copying(1001);
  ASSERT_TRUE(write("AA.MUG"));
  std::string heading;
  for (int i = 1; i <= 255; ++i) heading += "," + member_name(i);
  heading += ",M000";
  std::string row = "PGA     ";
  for (int i = 1; i <= 1001; ++i) row += ",D";
  // The counts are written modulo 1000.
  EXPECT_EQ(files.file("AA.MUG"), "AA.MUG,240305,002,001\r\n" + heading + "\r\n" + row + "\r\n");
  EXPECT_EQ(console.err,
            "mbrgrid: the heading line is cut at 2300 characters: column 256 keeps 4 characters "
            "of its member name, and from column 257 on the member names are missing\n");
}

TEST_F(WriteMatrixTest, TheFirstEntryOfEachColumnNamesIt) {
  // Columns not as numbering leaves them: column 2 has no entry, column 1
  // the first of two, column 3 only the very last slot.
  scan("", "CPY.CPY: FIRST SECOND");
  for (int i = 3; i <= 4000; ++i) tables->members.add();
  tables->members.at(4000).member_name = "LAST";
  answer.numbers.count = 3;
  answer.numbers.column.assign(4001, kNoColumn);
  answer.numbers.column[1] = answer.numbers.column[2] = 1;
  answer.numbers.column[4000] = 3;
  answer.member_files.file.assign(4001, 0);  // resolved for the entries added too
  answer.columns = matrix_columns(*tables, answer.numbers, answer.member_files);
  ASSERT_TRUE(write("AA.MUG"));
  EXPECT_EQ(files.file("AA.MUG"), "AA.MUG,240305,001,003\r\n,FIRST   ,LAST\r\n");
  EXPECT_EQ(console.out, "Internal Error Occure at Search\n");
  EXPECT_EQ(console.err, "");
}

TEST_F(WriteMatrixTest, ReplacesAnExistingFile) {
  files.add_file("out/AA.MUG", std::string(10000, 'x'));
  scan("PGA.CBL: CPYX", "CPYX.CPY:");
  ASSERT_TRUE(write("out\\AA.MUG"));
  EXPECT_EQ(files.file("out/AA.MUG"), "out\\AA.MUG,240305,002,001\r\n,CPYX\r\nPGA     ,D\r\n");
}

TEST_F(WriteMatrixTest, AFailedWriteLeavesThePreviousFile) {
  files.add_file("out/AA.MUG", "previous matrix\r\n");
  files.fail_output_after(30);
  scan("PGA.CBL: CPYX", "CPYX.CPY:");
  EXPECT_FALSE(write("out\\AA.MUG"));
  EXPECT_EQ(files.file("out/AA.MUG"), "previous matrix\r\n");
  EXPECT_FALSE(files.output_is_open());
  EXPECT_EQ(console.err, "mbrgrid: cannot write out/AA.MUG: No space left on device\n");
}

TEST_F(WriteMatrixTest, AFailedLaterWriteOfALargeMatrixLeavesThePreviousFile) {
  files.add_file("AA.MUG", "previous matrix\r\n");
  files.fail_output_after(100000);
  // 299 rows of 1000 cells: more than one piece is written before the failure.
  std::string programs;
  for (int p = 0; p < 298; ++p) programs += "P" + std::to_string(p) + ".CBL:;";
  std::string copies;
  for (int i = 1; i <= 1000; ++i) copies += " " + member_name(i);
  scan(programs + "PGA.CBL:" + copies, "X.CPY:");
  EXPECT_FALSE(write("AA.MUG"));
  EXPECT_EQ(files.file("AA.MUG"), "previous matrix\r\n");
  // The heading was cut, but no note speaks of a matrix that was not written.
  EXPECT_EQ(console.err, "mbrgrid: cannot write AA.MUG: No space left on device\n");
}

TEST_F(WriteMatrixTest, AFileThatCannotBeCreatedIsReported) {
  files.fail_output_open();
  scan("PGA.CBL:", "X.CPY:");
  EXPECT_FALSE(write("C:\\SRC\\AA.MUG"));
  EXPECT_FALSE(files.has_file("C:/SRC/AA.MUG"));
  EXPECT_EQ(console.err, "mbrgrid: cannot write C:/SRC/AA.MUG: No such file or directory\n");
}

// A field holding a comma, a quotation mark, CR or LF is quoted, each
// quotation mark in it doubled, so that a reader finds every cell under its
// member; every other field stays as it was, padding included.
TEST_F(WriteMatrixTest, NamesThatWouldSplitAFieldAreQuoted) {
  scan("COM,MA.CBL: CO,X Q\"T; PLAIN.CBL: CO,X", "CO,X.CPY:; Q\"T.CPY:");
  for (bool without_limits : {false, true}) {
    SCOPED_TRACE(without_limits);
    OutputWriter out(files, "out/A,B.MUG");
    RunReport facts;
    facts.title_name = "out\\A,B.MUG";
    facts.run_date = "240305";
    facts.options.no_limits = without_limits;
    ASSERT_TRUE(write_answer_for_test("csv", answer, facts, out, console));
    EXPECT_EQ(files.file("out/A,B.MUG"),
              "\"out\\A,B.MUG\",240305,004,002\r\n"
              ",\"CO,X    \",\"Q\"\"T     \"\r\n"
              "\"COM,MA  \",D,D\r\n"
              "PLAIN   ,D,\r\n");
  }
}

}  // namespace
}  // namespace mbrgrid
