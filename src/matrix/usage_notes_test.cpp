/*
 * Checks the wording and the choice of the usage notes against small tables built by hand. A test
 * adds files and members in scan order, giving each member its column directly instead of running
 * the marking and numbering, and then compares what the capturing console received on standard
 * error.
 */
#include "matrix/usage_notes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scan/table_ops.h"
#include "support/capturing_console.h"

namespace mbrgrid {
namespace {

// Tables as the matrix stage leaves them: members with a column are those
// some program uses.
class UsageNotesTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_tables(*tables_, false); }

  void file(std::string_view name, bool copy_pass) {
    ASSERT_TRUE(add_file_entry(*tables_, name, name,
                               copy_pass ? FileKind::kCopyMember : FileKind::kProgram));
  }
  // Entries count from 1, so the one just recorded is found at the member count. Its column has to
  // be set after recording, before the notes are asked for.
  void member(std::string_view name, std::uint32_t column) {
    record_member(*tables_, console_, name, 1);
    tables_->members.at(tables_->member_count()).column_no = column;
  }

  std::unique_ptr<Tables> tables_ = std::make_unique<Tables>();
  CapturingConsole console_;
};

// SQLCA is recorded twice under column 2 but counted as one missing member. CPYA has its file, the
// empty name in column 3 is passed over, and OLDREC is reached by nothing.
TEST_F(UsageNotesTest, NamesMissingMembersAndUnusedCopyFiles) {
  file("PGA.CBL", false);
  member("SQLCA", 2);
  member("CPYA", 1);
  member("", 3);  // a COPY whose name stood on the next line is no member
  file("CPYA.CPY", true);
  file("OLDREC.CPY", true);
  member("SQLCA", 2);
  report_usage_notes(*tables_, console_);
  EXPECT_EQ(console_.out, "");
  EXPECT_EQ(console_.err,
            "mbrgrid: 1 member is copied but not among the copy-member files read: SQLCA\n"
            "mbrgrid: 1 copy-member file is used by no program: OLDREC.CPY\n");
}

TEST_F(UsageNotesTest, MembersTheSystemProvidesAreNotMissing) {
  file("PGA.CBL", false);
  member("DFHAID", 1);
  member("DFHEIBLK", 2);
  member("SQLCA", 3);
  report_usage_notes(*tables_, console_, {}, {"DFHAID", "SQLCA"});
  EXPECT_EQ(console_.err,
            "mbrgrid: 1 member is copied but not among the copy-member files read: DFHEIBLK\n");
}

TEST_F(UsageNotesTest, NothingToSayWhenEveryMemberHasItsFile) {
  file("PGA.CBL", false);
  member("CPYA", 1);
  file("CPYA.CPY", true);
  report_usage_notes(*tables_, console_);
  EXPECT_EQ(console_.err, "");
}

TEST_F(UsageNotesTest, LongListsShowTheFirstTenAndACount) {
  file("PGA.CBL", false);
  // Twelve names, M101 to M112, in columns 1 to 12: two more than a note shows, so M111 and M112
  // appear only in the count.
  for (int i = 1; i <= 12; ++i) member("M" + std::to_string(100 + i), i);
  report_usage_notes(*tables_, console_);
  EXPECT_EQ(
      console_.err,
      "mbrgrid: 12 members are copied but not among the copy-member files read: M101, M102, M103, "
      "M104, M105, M106, M107, M108, M109, M110 and 2 more\n");
}

}  // namespace
}  // namespace mbrgrid
