/*
 * Checks how the scanned tables become matrix columns and how a list of names narrows them. A case
 * gives its programs and copy files as short text; the fixture scans them, resolves, marks and
 * numbers, and the resulting columns are compared as one string. The table-driven tests run their
 * cases one after another on the same fixture tables.
 */
#include "matrix/matrix_columns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "matrix/column_numbering.h"
#include "scan/reach_marking.h"
#include "support/capturing_console.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

class MatrixColumnsTest : public testing::Test {
 protected:
  // The order matters: the marking and the columns both take the resolved member files, and the
  // numbering takes the marks.
  MatrixColumns prepare(std::string_view programs, std::string_view copies) {
    scan_for_test(*tables, console, programs, copies);
    const MemberFiles member_files = resolve_member_files(*tables);
    Diagnostics diagnostics(console);
    const ReachMarks marks = mark_reached_members(*tables, member_files, diagnostics);
    return matrix_columns(*tables, number_member_columns(*tables, marks), member_files);
  }

  // The kept columns as "NAME=FILE", FILE empty when there is none.
  std::string described(const MatrixColumns& columns) const {
    std::string text;
    for (std::uint32_t column : columns.kept) {
      if (!text.empty()) text += " ";
      text += std::string(columns.name(*tables, column)) + "=" + columns.member_file[column];
    }
    return text;
  }

  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  CapturingConsole console;
};

TEST_F(MatrixColumnsTest, EveryColumnIsKeptWithTheFirstEntryOfItsName) {
  MatrixColumns columns = prepare("P.CBL: B A; Q.CBL: A", "");
  EXPECT_EQ(columns.count, 2u);
  EXPECT_EQ(columns.kept, (std::vector<std::uint32_t>{1, 2}));
  EXPECT_TRUE(columns.all_kept());
  // Slot 0 belongs to no column. The scan records B as entry 1 and A as entries 2 and 3; by name A
  // is column 1 and B column 2, so the first entries are 2 and 1.
  EXPECT_EQ(columns.entry, (std::vector<std::uint32_t>{0, 2, 1}));
  EXPECT_EQ(described(columns), "A= B=");
  // No copy files were given, so each index is 0, which stands for no file.
  EXPECT_EQ(columns.member_file_index, (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST_F(MatrixColumnsTest, TheMemberFileIsTheFirstOfItsNameInScanOrder) {
  const struct {
    std::string_view what, programs, copies, columns;
  } cases[] = {
      {"a file that copies nothing is still the member's", "P.CBL: A", "A.CPY:", "A=A.CPY"},
      {"no file of the name", "P.CBL: A", "B.CPY:", "A="},
      {"the first of two files of one name", "P.CBL: A", "A.CPY:; A.COB: B", "A=A.CPY"},
      {"scan order, not name order", "P.CBL: A", "A.COB:; A.CPY:", "A=A.COB"},
      {"a program of the name is no member file", "P.CBL: Q; Q.CBL:", "", "Q="},
      {"files of a nested member", "P.CBL: A", "A.CPY: B; B.CPY:", "A=A.CPY B=B.CPY"},
  };
  for (const auto& c : cases) {
    MatrixColumns columns = prepare(c.programs, c.copies);
    EXPECT_EQ(described(columns), c.columns) << c.what;
  }
}

TEST_F(MatrixColumnsTest, KeepsTheNamedColumnsInColumnOrder) {
  const struct {
    std::string_view what;
    std::vector<std::string> names;
    std::string_view kept;
    std::vector<std::string> unknown;
  } cases[] = {
      {"column order, not the order named", {"C", "A"}, "A= C=", {}},
      {"a name padded with spaces is the name", {"B  ", "B"}, "B=", {}},
      {"compared in capitals", {"b", "c"}, "B= C=", {}},
      {"a column in small letters by its capitals", {"LOW"}, "low=", {}},
      {"one name, every column of its capitals", {"Mixed"}, "MIXED= Mixed=", {}},
      {"a name no program uses is returned as given", {"x", "A", "Y"}, "A=", {"x", "Y"}},
      {"a name that only begins like a column name", {"AB"}, "", {"AB"}},
  };
  for (const auto& c : cases) {
    // Prepared anew for each case, because keeping named columns changes the object it is given.
    MatrixColumns columns = prepare("P.CBL: A B low; Q.CBL: C Mixed MIXED", "");
    EXPECT_EQ(keep_named_columns(*tables, c.names, columns), c.unknown) << c.what;
    EXPECT_EQ(described(columns), c.kept) << c.what;
    // Narrowing shortens only the kept list. The count stays at the six names A, B, low, C, Mixed
    // and MIXED, so column numbers remain valid as indexes.
    EXPECT_EQ(columns.count, 6u) << c.what;
  }
}

}  // namespace
}  // namespace mbrgrid
