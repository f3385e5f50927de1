/*
 * Checks how columns are filled and narrowed, mostly through tables of cases. prepare runs a short
 * text of programs and member files through scan, file resolution, reach marking and numbering;
 * described then turns the kept columns into one string, so a case compares their order, headings
 * and files at once.
 */
#include "answer/matrix_columns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "answer/column_numbering.h"
#include "scan/reach_marking.h"
#include "support/capturing_console.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

class MatrixColumnsTest : public testing::Test {
 protected:
  // The steps build on one another: marking takes the resolved files, and numbering takes both.
  // One member_files serves them all, so that marks, numbers and file paths agree.
  MatrixColumns prepare(std::string_view programs, std::string_view copies,
                        std::vector<std::string> libraries = {}) {
    scan_for_test(*tables, console, programs, copies, std::move(libraries));
    const MemberFiles member_files = resolve_member_files(*tables);
    Diagnostics diagnostics(console);
    const ReachMarks marks = mark_reached_members(*tables, member_files, diagnostics);
    return matrix_columns(*tables, number_member_columns(*tables, marks, member_files),
                          member_files);
  }

  // The kept columns as "HEADING=FILE", FILE empty when there is none.
  std::string described(const MatrixColumns& columns) const {
    std::string text;
    for (std::uint32_t column : columns.kept) {
      if (!text.empty()) text += " ";
      text += columns.heading(*tables, column) + "=" + columns.member_file[column];
    }
    return text;
  }

  // Held by the fixture because the headings are read from the tables after prepare has returned.
  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  CapturingConsole console;
};

TEST_F(MatrixColumnsTest, EveryColumnIsKeptWithTheFirstEntryOfItsName) {
  MatrixColumns columns = prepare("P.CBL: B A; Q.CBL: A", "");
  EXPECT_EQ(columns.count, 2u);
  EXPECT_EQ(columns.kept, (std::vector<std::uint32_t>{1, 2}));
  EXPECT_TRUE(columns.all_kept());
  // The entries are B, A, A, numbered 1 to 3. Column 1 is A, first carried by entry 2, and column
  // 2 is B, carried by entry 1.
  EXPECT_EQ(columns.entry, (std::vector<std::uint32_t>{0, 2, 1}));
  EXPECT_EQ(described(columns), "A= B=");
  EXPECT_EQ(columns.member_file_index, (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST_F(MatrixColumnsTest, TheMemberFileIsTheFirstOfItsNameInScanOrder) {
  // A later file of the same name is not followed: in the third case A.COB copies B, yet no column
  // B appears, since A.CPY stands for A.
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

TEST_F(MatrixColumnsTest, ALibrarysOwnFileOfANameIsAColumnOfItsOwn) {
  // X and X@L1 share the column X, because L1 holds the file that a plain COPY X takes here. L2
  // and L3 hold other files of the name and get columns of their own. A library that lacks the
  // member, or is not declared, falls back to the name's column, as X@L3 and X@L9 do in the fourth
  // case.
  const struct {
    std::string_view what, programs, copies, columns;
  } cases[] = {
      {"a member in three libraries", "P1.CBL: X@L1; P2.CBL: X@L2; P3.CBL: X@L3; P4.CBL: X",
       "X.CPY@L1:; X.CPY@L2:; X.CPY@L3:; Y.CPY@L2:",
       "X=L1/X.CPY X OF L2=L2/X.CPY X OF L3=L3/X.CPY"},
      {"the library of the name's file gives the name's column", "P.CBL: X@L1 X",
       "X.CPY@L1:; X.CPY@L2:", "X=L1/X.CPY"},
      {"a library's column alone", "P.CBL: X@L2", "X.CPY@L1:; X.CPY@L2:", "X OF L2=L2/X.CPY"},
      {"a library without the member, and one not declared", "P.CBL: X@L3 X@L9",
       "X.CPY@L1:; Y.CPY@L3:", "X=L1/X.CPY"},
      {"names in order, each name's columns together", "P.CBL: XA X@L2 X",
       "X.CPY@L1:; X.CPY@L2:; XA.CPY@L2:", "X=L1/X.CPY X OF L2=L2/X.CPY XA=L2/XA.CPY"},
      {"the column of a nested member of a library's file", "P.CBL: A@L2",
       "A.CPY@L1: B; A.CPY@L2: B@L2; B.CPY@L1:; B.CPY@L2:", "A OF L2=L2/A.CPY B OF L2=L2/B.CPY"},
  };
  for (const auto& c : cases) {
    MatrixColumns columns = prepare(c.programs, c.copies, {"L1", "L2", "L3"});
    EXPECT_EQ(described(columns), c.columns) << c.what;
  }
  // --member keeps every column of the name.
  MatrixColumns columns = prepare("P.CBL: X@L2 X Y", "X.CPY@L1:; X.CPY@L2:", {"L1", "L2"});
  // Column 1 is X, column 2 is X OF L2 and column 3 is Y, so the small x keeps the first two.
  EXPECT_TRUE(keep_named_columns(*tables, {"x"}, columns).empty());
  EXPECT_EQ(columns.kept, (std::vector<std::uint32_t>{1, 2}));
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
    // Built anew for each case, because keep_named_columns changes the columns it is given. The
    // six are A, B, C, MIXED, Mixed and low, in that order.
    MatrixColumns columns = prepare("P.CBL: A B low; Q.CBL: C Mixed MIXED", "");
    EXPECT_EQ(keep_named_columns(*tables, c.names, columns), c.unknown) << c.what;
    EXPECT_EQ(described(columns), c.kept) << c.what;
    // Narrowing leaves the count of the whole matrix alone.
    EXPECT_EQ(columns.count, 6u) << c.what;
  }
}

}  // namespace
}  // namespace mbrgrid
