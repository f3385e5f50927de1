#include "files/process_files.h"

#include <gtest/gtest.h>

#include <memory>

#include "scan/table_ops.h"
#include "support/capturing_console.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

class ProcessFilesTest : public ::testing::Test {
 protected:
  ProcessOutcome run(std::string source_pattern, std::string copy_pattern) {
    state_->source_pattern = std::move(source_pattern);
    state_->copy_pattern = std::move(copy_pattern);
    state_->output_file_name = "OUT.MUG";
    clear_tables(state_->tables);
    return process_files(*state_, platform_);
  }

  std::unique_ptr<RunState> state_ = std::make_unique<RunState>();
  CapturingConsole console_;
  FixedClock clock_{"240305"};
  MemoryFileSystem files_;
  Platform platform_{console_, clock_, files_};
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
    EXPECT_EQ(state_->tables.file_count, 2u);  // A.CBL and M.CPY
    EXPECT_FALSE(files_.input_is_open());
  }
}

TEST_F(ProcessFilesTest, FilesAreOpenedInTheDirectoryOfTheirPattern) {
  files_.add_file("deep/dir/p.cbl", "       DATA DIVISION.\n       COPY M.\n");
  files_.add_file("p.cbl", "       DATA DIVISION.\n       COPY OTHER.\n");
  files_.add_file("deep/m.cpy", "");
  ASSERT_EQ(run("deep/dir/*.cbl", "deep\\*.cpy"), ProcessOutcome::kCompleted);
  EXPECT_EQ(view(state_->tables.members.at(1).member_name), "M       ");
  EXPECT_EQ(files_.file("OUT.MUG"), "OUT.MUG,240305,002,001\r\n,M\r\nP       ,D\r\n");
}

TEST_F(ProcessFilesTest, NameLongerThanTheFieldIsShownWhole) {
  EXPECT_EQ(console_name_field("A.CBL"), "A.CBL" + std::string(28, ' '));
  std::string long_name(40, 'L');
  EXPECT_EQ(console_name_field(long_name), long_name + " ");
}

TEST_F(ProcessFilesTest, OutputFailureIsReported) {
  files_.add_file("P.CBL", "");
  files_.fail_output_open();
  EXPECT_EQ(run("P.CBL", "P.CBL"), ProcessOutcome::kOutputFailed);
}

}  // namespace
}  // namespace mbrgrid
