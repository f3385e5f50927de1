#include "scan/table_ops.h"
#include "support/capturing_console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mbrgrid {
namespace {

class TableOpsTest : public ::testing::Test {
 protected:
  void SetUp() override { clear(false); }

  // Clear tables, and a builder of their own.
  void clear(bool no_limits, std::vector<std::string> libraries = {}) {
    clear_tables(*tables_, no_limits, std::move(libraries));
    build_ = std::make_unique<TableBuilder>(*tables_);
  }

  // Enters a file and records its members, one COPY per line.
  void scan(std::string_view name, std::initializer_list<std::string_view> members,
            bool copy_pass = false) {
    ASSERT_TRUE(
        build_->add_file(name, name, copy_pass ? FileKind::kCopyMember : FileKind::kProgram));
    std::uint32_t line = 0;
    for (std::string_view member : members) build_->record_member(member, ++line);
  }
  const MemberEntry& member(std::size_t i) const { return tables_->members.at(i); }
  const FileEntry& file(std::size_t i) const { return tables_->files.at(i); }

  std::unique_ptr<Tables> tables_ = std::make_unique<Tables>();
  std::unique_ptr<TableBuilder> build_;
  CapturingConsole console_;
};

TEST_F(TableOpsTest, TheLibraryOfACopyCountsOnlyWhenTheRunDeclaresLibraries) {
  const struct {
    std::vector<std::string> libraries;
    // The entries of COPY X OF L2, COPY X IN l2, COPY X, COPY X OF L3: name,
    // library and use count.
    std::vector<std::string> entries;
  } cases[] = {
      {{}, {"X: 4"}},
      // Libraries compared in capitals, and kept so.
      {{"L2"}, {"X L2: 2", "X: 1", "X L3: 1"}},
  };
  for (const auto& c : cases) {
    clear(false, c.libraries);
    ASSERT_TRUE(build_->add_file("P.CBL", "P.CBL", FileKind::kProgram));
    std::uint32_t line = 0;
    for (std::string_view library : {"L2", "l2", "", "L3"}) {
      build_->record_member("X", ++line, library);
    }
    std::vector<std::string> entries;
    for (const MemberEntry& entry : tables_->members.entries()) {
      entries.push_back(entry.member_name + (entry.library.empty() ? "" : " " + entry.library) +
                        ": " + std::to_string(entry.use_count));
    }
    EXPECT_EQ(entries, c.entries);
  }
}

TEST_F(TableOpsTest, BaseNameEndsAtFirstPeriodOrSpaceAndIsCutToEight) {
  struct Case {
    std::string_view delivered;
    std::string_view base;
    std::string_view file_name;
  } cases[] = {
      {"PGA.CBL", "PGA     ", "PGA.CBL"},
      {"README", "README  ", "README"},
      {"AB.C.D", "AB      ", "AB.C.D"},
      {"LONGERNAME.CBL", "LONGERNA", "LONGERNAME.CBL"},
      {"ABCDEFGHIJKLMNOPQ.CBL", "ABCDEFGH", "ABCDEFGHIJKLMNO"},
  };
  for (const Case& c : cases) {
    clear(false);
    ASSERT_TRUE(build_->add_file(c.delivered, c.delivered, FileKind::kCopyMember));
    EXPECT_EQ(shown_name(file(1).base_name), c.base) << c.delivered;
    EXPECT_EQ(file(1).file_name, c.file_name) << c.delivered;
    EXPECT_EQ(file(1).kind, FileKind::kCopyMember);
  }
}

TEST_F(TableOpsTest, ProgramFileKeepsBlankKind) {
  scan("PGA.CBL", {});
  EXPECT_EQ(file(1).kind, FileKind::kProgram);
  EXPECT_EQ(file(1).first_member, 0);
}

TEST_F(TableOpsTest, FileTableHoldsThreeHundredFiles) {
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(build_->add_file("F.CBL", "F.CBL", FileKind::kProgram));
  EXPECT_FALSE(build_->add_file("G.CBL", "G.CBL", FileKind::kProgram));
  EXPECT_EQ(tables_->file_count(), 300u);
}

TEST_F(TableOpsTest, RepeatIsCountedOnceFirstLineKept) {
  ASSERT_TRUE(build_->add_file("PGA.CBL", "PGA.CBL", FileKind::kProgram));
  build_->record_member("ABC", 100012);
  build_->record_member("XYZ", 100020);
  build_->record_member("ABC", 100030);
  ASSERT_EQ(tables_->member_count(), 2);
  EXPECT_EQ(shown_name(member(1).member_name), "ABC     ");
  EXPECT_EQ(member(1).use_count, 2u);
  EXPECT_EQ(member(1).first_line, 12u);
  EXPECT_EQ(file(1).first_member, 1);
}

TEST_F(TableOpsTest, FirstLineKeepsFiveDigitsOfTheLineNumber) {
  struct Case {
    std::uint32_t line_no;
    std::uint32_t first_line;
  } cases[] = {{99999, 99999}, {100000, 0}, {123456, 23456}, {4294967295u, 67295}};
  for (const Case& c : cases) {
    clear(false);
    ASSERT_TRUE(build_->add_file("PGA.CBL", "PGA.CBL", FileKind::kProgram));
    build_->record_member("ABC", c.line_no);
    EXPECT_EQ(member(1).first_line, c.first_line) << c.line_no;
  }
}

// The second file starts with first_member 0, so there is no run to search and its ABC becomes
// entry 2.
TEST_F(TableOpsTest, SameMemberInTwoFilesHasAnEntryInEachRun) {
  scan("PGA.CBL", {"ABC"});
  scan("PGB.CBL", {"ABC"});
  EXPECT_EQ(tables_->member_count(), 2);
  EXPECT_EQ(file(2).first_member, 2);
}

// A name of 10 characters skips the search for repeats, so even the identical second one gets an
// entry, and three entries end up showing the same 8 characters.
TEST_F(TableOpsTest, NameLongerThanEightNeverEqualsItsStoredForm) {
  scan("PGA.CBL", {"ABCDEFGHIJ", "ABCDEFGHIJ", "ABCDEFGHXY"});
  ASSERT_EQ(tables_->member_count(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(shown_name(member(i).member_name), "ABCDEFGH");
}

TEST_F(TableOpsTest, NameOfExactlyEightIsARepeat) {
  scan("PGA.CBL", {"ABCDEFGH", "ABCDEFG", "ABCDEFGH"});
  ASSERT_EQ(tables_->member_count(), 2);
  EXPECT_EQ(member(1).member_name, "ABCDEFGH");
  EXPECT_EQ(member(1).use_count, 2u);
  EXPECT_EQ(member(2).use_count, 1u);
}

TEST_F(TableOpsTest, BlankNameStopsTheWalkOfLaterNames) {
  // A, blank, B, A, B, blank: A before the blank entry is found; B after it
  // and the blank name are not. The same with names cut, kept whole and
  // with libraries.
  const struct {
    bool no_limits;
    std::vector<std::string> libraries;
  } cases[] = {{false, {}}, {true, {}}, {false, {"L"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.no_limits);
    clear(c.no_limits, c.libraries);
    scan("PGA.CBL", {"A", "", "B", "A", "B", ""});
    ASSERT_EQ(tables_->member_count(), 5);
    EXPECT_EQ(member(1).use_count, 2u);
    EXPECT_TRUE(member(2).member_name.empty());
    EXPECT_EQ(shown_name(member(3).member_name), "B       ");
    EXPECT_EQ(shown_name(member(4).member_name), "B       ");
    EXPECT_TRUE(member(5).member_name.empty());
  }
}

// A builder kept while the tables are emptied (a benchmark's rounds)
// finds nothing of the entries that were there.
TEST_F(TableOpsTest, ABuilderGoesOnAfterTheTablesAreEmptied) {
  clear(true);
  scan("A.CBL", {"M1", "M2", "M3"});
  build_->close_member_run();
  clear_tables(*tables_, true);
  scan("B.CBL", {"M3", "M3", "M9", "M9"});
  ASSERT_EQ(tables_->member_count(), 2u);
  EXPECT_EQ(member(1).member_name, "M3");
  EXPECT_EQ(member(1).use_count, 2u);
  EXPECT_EQ(member(2).use_count, 2u);
}

// With libraries a name stands for one entry per library: a long run finds
// each repeat by name and library, the library in any case.
TEST_F(TableOpsTest, WithLibrariesRepeatsAreFoundByNameAndLibraryInLongRuns) {
  clear(false, {"LIB1"});
  ASSERT_TRUE(build_->add_file("A.CBL", "A.CBL", FileKind::kProgram));
  for (int i = 0; i < 1500; ++i) {
    const std::string name = "MEMBER-" + std::to_string(i);
    build_->record_member(name, 1, "LIB1");
    build_->record_member(name, 1, "");
  }
  for (std::string_view library : {"lib1", "", "Lib1", "LIB2"}) {
    build_->record_member("MEMBER-1499", 2, library);
  }
  build_->record_member("MEMBER-0", 2, "LIB1");
  ASSERT_EQ(tables_->member_count(), 3001u);
  EXPECT_EQ(member(1).use_count, 2u);     // MEMBER-0 OF LIB1
  EXPECT_EQ(member(2).use_count, 1u);     // MEMBER-0
  EXPECT_EQ(member(2999).use_count, 3u);  // MEMBER-1499 OF LIB1
  EXPECT_EQ(member(3000).use_count, 2u);  // MEMBER-1499
  EXPECT_EQ(member(3001).library, "LIB2");
}

TEST_F(TableOpsTest, FullTableTakesNoNewNameButStillCountsRepeats) {
  ASSERT_TRUE(build_->add_file("PGA.CBL", "PGA.CBL", FileKind::kProgram));
  for (int i = 0; i < 4000; ++i) {
    ASSERT_FALSE(build_->record_member("M" + std::to_string(i), 1));
  }
  EXPECT_TRUE(build_->record_member("NEW", 2));
  EXPECT_FALSE(build_->record_member("M0", 3));
  EXPECT_EQ(member(1).use_count, 2u);
  EXPECT_EQ(tables_->member_count(), 4000);

  // A later file's first COPY meets the full table: first_member stays 0.
  ASSERT_TRUE(build_->add_file("PGB.CBL", "PGB.CBL", FileKind::kProgram));
  EXPECT_TRUE(build_->record_member("M0", 1));
  EXPECT_EQ(file(2).first_member, 0);
}

// Without limits a file's run may be long: its repeats are found however
// many names came before, in that file only, and after the tables are
// cleared nothing of an earlier run is found.
TEST_F(TableOpsTest, WithoutLimitsRepeatsAreFoundInLongRunsOfTheirFileOnly) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    clear(true);
    ASSERT_TRUE(build_->add_file("A.CBL", "A.CBL", FileKind::kProgram));
    for (int i = 0; i < 5000; ++i) {
      build_->record_member("MEMBER-" + std::to_string(i), 1);
    }
    for (int i : {0, 4999, 2500, 0}) {
      build_->record_member("MEMBER-" + std::to_string(i), 2);
    }
    build_->close_member_run();
    ASSERT_EQ(tables_->member_count(), 5000u);
    EXPECT_EQ(member(1).use_count, 3u);
    EXPECT_EQ(member(5000).use_count, 2u);
    EXPECT_EQ(member(2501).use_count, 2u);
    EXPECT_EQ(member(2).use_count, 1u);
    // Another file's names are its own entries, repeats within it counted.
    scan("B.CBL", {"MEMBER-0", "MEMBER-1", "MEMBER-0", "NEW"});
    build_->close_member_run();
    ASSERT_EQ(tables_->member_count(), 5003u);
    EXPECT_EQ(member(5001).member_name, "MEMBER-0");
    EXPECT_EQ(member(5001).use_count, 2u);
    EXPECT_EQ(member(5003).member_name, "NEW");
    EXPECT_EQ(member(1).use_count, 3u);
  }
  EXPECT_EQ(console_.out, "");
}

}  // namespace
}  // namespace mbrgrid
