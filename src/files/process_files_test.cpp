#include "files/process_files.h"

#include <gtest/gtest.h>

#include <memory>

#include "scan/table_ops.h"
#include "support/capturing_console.h"
#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

class ProcessFilesTest : public ::testing::Test {
 protected:
  ProcessOutcome run(std::string_view source_pattern, std::string_view copy_pattern) {
    clear_tables(*tables_, no_limits_);
    request_.source_pattern = source_pattern;
    request_.copy_pattern = copy_pattern;
    report_ = ProcessReport{};
    return process_files(request_, *tables_, files_, console_, &report_);
  }

  std::unique_ptr<Tables> tables_ = std::make_unique<Tables>();
  ProcessRequest request_;
  ProcessReport report_;
  bool no_limits_ = false;
  CapturingConsole console_;
  MemoryFileSystem files_;
};

TEST_F(ProcessFilesTest, FailedOpenShowsItsStatusAndSkipsTheFile) {
  const struct {
    OpenResult result;
    std::string_view status;
  } cases[] = {
      {OpenResult::kNotFound, "35"},
      {OpenResult::kPermissionDenied, "37"},
      {OpenResult::kOtherError, "30"},
  };
  for (const auto& c : cases) {
    files_ = MemoryFileSystem();
    console_ = CapturingConsole();
    files_.add_file("S/A.CBL", "       DATA DIVISION.\n       COPY M.\n");
    files_.add_file("S/B.CBL", "");
    files_.add_file("C/M.CPY", "");
    files_.fail_open("S/B.CBL", c.result);
    ASSERT_EQ(run("S/*.CBL", "C/*.CPY"), ProcessOutcome::kCompleted);
    EXPECT_NE(console_.out.find(" >>> Terget File(B.CBL" + std::string(28, ' ') +
                                ") is not OPEN (" + std::string(c.status) + ")-\n"),
              std::string::npos)
        << console_.out;
    EXPECT_EQ(tables_->file_count(), 2u);  // A.CBL and M.CPY
    EXPECT_FALSE(files_.input_is_open());
    EXPECT_TRUE(report_.incomplete);
  }
}

TEST_F(ProcessFilesTest, FilesAreOpenedInTheDirectoryOfTheirPattern) {
  files_.add_file("deep/dir/p.cbl", "       DATA DIVISION.\n       COPY M.\n");
  files_.add_file("p.cbl", "       DATA DIVISION.\n       COPY OTHER.\n");
  files_.add_file("deep/m.cpy", "");
  ASSERT_EQ(run("deep/dir/*.cbl", "deep\\*.cpy"), ProcessOutcome::kCompleted);
  ASSERT_EQ(tables_->file_count(), 2u);
  EXPECT_EQ(tables_->members.at(1).member_name, "M");
  EXPECT_EQ(tables_->files.at(1).path, "deep/dir/p.cbl");
  EXPECT_EQ(tables_->files.at(2).path, "deep/m.cpy");
  EXPECT_FALSE(report_.incomplete);
  EXPECT_EQ(console_.err, "");
}

TEST_F(ProcessFilesTest, NameLongerThanTheFieldIsShownWhole) {
  EXPECT_EQ(console_name_field("A.CBL"), "A.CBL" + std::string(28, ' '));
  std::string long_name(40, 'L');
  EXPECT_EQ(console_name_field(long_name), long_name + " ");
}

TEST_F(ProcessFilesTest, APassThatFindsNothingNamesItsPattern) {
  files_.add_file("P.CBL", "");
  EXPECT_EQ(run("P.CBL", "cpy/*.cpy"), ProcessOutcome::kNotFound);
  EXPECT_EQ(console_.out,
            ">> P.CBL" + std::string(28, ' ') +
                " is processing. << complete.\n>>>>> Tirget File(Source or Copy) not Found\n");
  EXPECT_EQ(console_.err, "mbrgrid: no copy-member file matches cpy/*.cpy\n");
  console_ = CapturingConsole();
  EXPECT_EQ(run("src/*.cbl", "P.CBL"), ProcessOutcome::kNotFound);
  EXPECT_EQ(console_.err, "mbrgrid: no program file matches src/*.cbl\n");
}

TEST_F(ProcessFilesTest, MatricesAndTheOwnOutputAreNotSources) {
  files_.add_file("s/A.CBL", "");
  files_.add_file("s/OLD.MUG", "");
  files_.add_file("s/new.mug", "");
  files_.add_file("s/out.csv", "");
  files_.add_file("s/LINK.CSV", "");
  files_.add_alias("s/LINK.CSV", "s/out.csv");
  FileId id;
  ASSERT_TRUE(files_.file_id("s/out.csv", &id));
  request_.output_id = id;
  ASSERT_EQ(run("s/*.*", "s/*.*"), ProcessOutcome::kCompleted);
  // A.CBL in both passes; nothing else.
  ASSERT_EQ(tables_->file_count(), 2u);
  EXPECT_EQ(console_.out.find("MUG"), std::string::npos);
  EXPECT_EQ(console_.err,
            "mbrgrid: passed over 8 files that this tool writes (a name ending in .MUG, or this "
            "run's output)\n");
  // A pass whose only matches are passed over found nothing.
  console_ = CapturingConsole();
  EXPECT_EQ(run("s/*.MUG", "s/*.*"), ProcessOutcome::kNotFound);
  EXPECT_EQ(console_.out, ">>>>> Tirget File(Source or Copy) not Found\n");
}

TEST_F(ProcessFilesTest, AFullFileTableIsOneNoteForTheRun) {
  for (int i = 0; i < 302; ++i) files_.add_file("p/P" + std::to_string(1000 + i) + ".CBL", "");
  files_.add_file("c/C.CPY", "");
  ASSERT_EQ(run("p/*.CBL", "c/*.CPY"), ProcessOutcome::kCompleted);
  EXPECT_EQ(tables_->file_count(), 300u);
  EXPECT_TRUE(report_.incomplete);
  EXPECT_EQ(console_.err,
            "mbrgrid: the file table is full (300 files): 2 program files and 1 copy-member file "
            "were not read; --no-limits reads them\n");
  no_limits_ = true;
  console_ = CapturingConsole();
  ASSERT_EQ(run("p/*.CBL", "c/*.CPY"), ProcessOutcome::kCompleted);
  EXPECT_EQ(tables_->file_count(), 303u);
  EXPECT_FALSE(report_.incomplete);
  EXPECT_EQ(console_.err, "");
}

TEST_F(ProcessFilesTest, UncountedStatementsAreNotedOncePerKind) {
  files_.add_file("A.CBL",
                  "       DATA DIVISION.\n       Copy CUSTREC.\n       EXEC SQL INCLUDE SQLCA "
                  "END-EXEC.\n       copy more.\n");
  files_.add_file("B.CBL", "       DATA DIVISION.\n       EXEC SQL\n       INCLUDE DCLTAB\n");
  files_.add_file("C.CPY", "");
  ASSERT_EQ(run("*.CBL", "*.CPY"), ProcessOutcome::kCompleted);
  EXPECT_EQ(console_.err,
            "mbrgrid: 2 COPY statements in other letter case were not counted (the first in A.CBL, "
            "line 2); --any-case counts them\n"
            "mbrgrid: 2 EXEC SQL INCLUDE statements were not counted (the first in A.CBL, line "
            "3); --sql-include counts them\n");
  EXPECT_EQ(report_.uncounted_names,
            (std::vector<std::string>{"CUSTREC", "SQLCA", "MORE", "DCLTAB"}));
  EXPECT_FALSE(report_.incomplete);
  // Counted, they make no note.
  request_.any_case = request_.sql_include = true;
  console_ = CapturingConsole();
  ASSERT_EQ(run("*.CBL", "*.CPY"), ProcessOutcome::kCompleted);
  EXPECT_EQ(console_.err, "");
  EXPECT_EQ(tables_->member_count(), 4u);
}

TEST_F(ProcessFilesTest, AReadErrorIsNotedAndMakesTheRunIncomplete) {
  files_.add_file("A.CBL", "       DATA DIVISION.\n       COPY M.\n");
  files_.add_file("M.CPY", "");
  files_.fail_read("A.CBL", 10);
  ASSERT_EQ(run("*.CBL", "*.CPY"), ProcessOutcome::kCompleted);
  EXPECT_EQ(console_.err, "mbrgrid: error reading A.CBL: Input/output error\n");
  EXPECT_TRUE(report_.incomplete);
}

}  // namespace
}  // namespace mbrgrid
