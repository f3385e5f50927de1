#include "answer/matrix_row_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "answer/answer.h"
#include "support/answer_for_test.h"
#include "support/capturing_console.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

class MatrixRowTest : public ::testing::Test {
 protected:
  // Scans the passes and runs the matrix stage as the processing loop does.
  void prepare(std::string_view programs, std::string_view copies) {
    // The table-driven tests call this once per case; a fresh console keeps the messages of one
    // case out of the next.
    console_ = CapturingConsole();
    scan_for_test(*tables_, console_, programs, copies);
    answer_ = answer_for_test(*tables_, console_);
    column_count_ = answer_.numbers.count;
  }

  // The row of one file, with a builder of its own.
  void build_row(std::size_t file_index) {
    // A new builder per call keeps a row from depending on the rows before it; vias_for_test
    // shares one builder across rows instead.
    MatrixRowBuilder builder(answer_);
    builder.build(file_index, *row_);
  }

  // The names of the columns in order, "_" for the blank name.
  std::vector<std::string> column_names() const {
    std::vector<std::string> names(column_count_);
    for (std::size_t i = 1; i <= tables_->member_count(); ++i) {
      const MemberEntry& entry = tables_->members.at(i);
      const std::uint32_t column = answer_.numbers.column[i];
      if (column == kNoColumn) continue;
      // Columns count from 1, the vector from 0. Entries of one member in several files share a
      // column and write the same name again.
      names.at(column - 1) = entry.member_name.empty() ? "_" : entry.member_name;
    }
    return names;
  }

  std::size_t index_of(const std::string& file_name) const {
    for (std::size_t i = 1; i <= tables_->file_count(); ++i) {
      if (tables_->files.at(i).file_name == file_name) return i;
    }
    ADD_FAILURE() << "no file " << file_name;
    return 1;
  }

  // The heading, then the row of every program file in row order.
  std::string matrix() {
    std::string text;
    // The comma depends on the text being non-empty, which works because the blank name comes as
    // "_"; an empty first name would lose the comma after it.
    for (const std::string& name : column_names()) text += (text.empty() ? "" : ",") + name;
    text += "\n";
    for (std::uint32_t i : answer_.rows) {
      build_row(i);
      text += std::string(row_->view()) + "\n";
    }
    return text;
  }

  std::unique_ptr<Tables> tables_ = std::make_unique<Tables>();
  Answer answer_;
  std::unique_ptr<MatrixRow> row_ = std::make_unique<MatrixRow>();
  CapturingConsole console_;
  std::uint32_t column_count_ = 0;
};

// Files are written as "NAME: MEMBERS" and parted by ";", "_" is the blank name and "..." marks
// where a scan stops. The via test puts its own text form in `matrix`.
struct RowCase {
  std::string_view what;
  std::string_view programs;
  std::string_view copies;
  std::string_view matrix;
};

TEST_F(MatrixRowTest, MarksDirectIndirectAndBoth) {
  // In the second case P copies B itself and again through A, so the mark of B is B while A stays
  // D. A stopped program keeps its row but gives no marks or columns; the stopped A.CPY keeps B
  // but not C, so D behind C is not reached either.
  const RowCase cases[] = {
      {"a chain", "P.CBL: A", "A.CPY: B; B.CPY: C", "A,B,C\nP       ,D,I,I\n"},
      {"copied directly and through a member", "P.CBL: A B", "A.CPY: B", "A,B\nP       ,D,B\n"},
      {"the order of the uses does not matter", "P.CBL: B A", "A.CPY: B", "A,B\nP       ,D,B\n"},
      {"a member copied twice", "P.CBL: A A", "", "A\nP       ,D\n"},
      {"a program without COPY statements", "P.CBL: A; Q.CBL:", "", "A\nP       ,D\nQ       , \n"},
      {"a program whose scan stopped", "P.CBL: A B ...; Q.CBL: C", "A.CPY: D",
       "C\nP       , \nQ       ,D\n"},
      {"the blank name is column 1", "P.CBL: B _", "", "_,B\nP       ,D,D\n"},
      {"no member entries at all", "P.CBL:; Q.CBL:", "X.CPY:", "\nP       \nQ       \n"},
      {"a stopped copy-member file gives its first entry only", "P.CBL: A",
       "A.CPY: B C ...; C.CPY: D", "A,B\nP       ,D,I\n"},
  };
  for (const RowCase& c : cases) {
    prepare(c.programs, c.copies);
    EXPECT_EQ(matrix(), c.matrix) << c.what;
    EXPECT_EQ(console_.err, "") << c.what;
  }
}

TEST_F(MatrixRowTest, FollowsCopyMembersNotProgramsOfTheirName) {
  // P's COPY of X means X.CPY, so Z is marked I, and Y, which only the program X.CBL copies, stays
  // blank in P's row.
  const RowCase cases[] = {
      {"a program and a copy member of one name", "P.CBL: X; X.CBL: Y", "X.CPY: Z",
       "X,Y,Z\nP       ,D, ,I\nX       , ,D, \n"},
      {"a program copying a member of its own base name", "P.CBL: P", "P.CPY: Q",
       "P,Q\nP       ,D,I\n"},
      // The sort puts Z.COP before Z.CPY; a COPY of Z still means Z.CPY, the
      // first in scan order, whose members have their columns.
      {"the member file found before the sort", "P.CBL: Z",
       "Z.CPY: A; Z.COP: B; A.CPY:", "A,Z\nP       ,I,D\n"},
      // Sorted: A.CBL, X.COB, X.CBL.
      {"two programs of one base name", "X.CBL: M1; X.COB: M2; A.CBL: M1", "",
       "M1,M2\nA       ,D, \nX       , ,D\nX       ,D, \n"},
  };
  for (const RowCase& c : cases) {
    prepare(c.programs, c.copies);
    EXPECT_EQ(matrix(), c.matrix) << c.what;
    EXPECT_EQ(console_.err, "") << c.what;
  }
}

TEST_F(MatrixRowTest, CyclesAreCut) {
  // P copies A and A copies itself, so A is reached both ways and marked B. In the last case P
  // copies only X, so A and B are both I.
  const RowCase cases[] = {
      {"a member that copies itself", "P.CBL: A", "A.CPY: A B", "A,B\nP       ,B,I\n"},
      {"two members that copy each other", "P.CBL: A", "A.CPY: B; B.CPY: A", "A,B\nP       ,B,I\n"},
      {"a cycle below the member", "P.CBL: X", "X.CPY: A; A.CPY: B; B.CPY: A",
       "A,B,X\nP       ,I,I,D\n"},
  };
  for (const RowCase& c : cases) {
    prepare(c.programs, c.copies);
    EXPECT_EQ(matrix(), c.matrix) << c.what;
  }
}

TEST_F(MatrixRowTest, LayeredMembersGetTheirMarks) {
  // Twenty levels of three members, each copying all three of the next.
  const std::string copies = layered_copy_members_for_test(20);
  // One member of level 1 has 3^19 paths, over a billion, down to level 20, so a walk has to avoid
  // following each of them. P copies L5B directly and also reaches it through levels 2 to 4, hence
  // its B below.
  prepare("P.CBL: L1A L5B; Q.CBL: L1B L1C", copies);
  std::map<std::string, char> expected_p;
  std::map<std::string, char> expected_q;
  for (int level = 1; level <= 20; ++level) {
    for (char file : {'A', 'B', 'C'}) {
      std::string name = "L" + std::to_string(level) + file;
      expected_p[name] = level == 1 ? ' ' : 'I';
      expected_q[name] = level == 1 ? 'D' : 'I';
    }
  }
  expected_p["L1A"] = 'D';
  expected_p["L5B"] = 'B';
  expected_q["L1A"] = ' ';

  std::vector<std::string> names = column_names();
  ASSERT_EQ(names.size(), 60u);
  for (auto [file, expected] : {std::pair{"P.CBL", &expected_p}, std::pair{"Q.CBL", &expected_q}}) {
    build_row(index_of(file));
    ASSERT_EQ(row_->view().size(), 8u + 2 * 60);
    for (std::size_t c = 1; c <= names.size(); ++c) {
      // The name takes indexes 0 to 7, so the mark of column c stands at 8 + 2c - 1: 9 for column
      // 1, 127 for column 60.
      EXPECT_EQ(row_->text[8 + 2 * c - 1], expected->at(names[c - 1]))
          << "file " << file << " column " << names[c - 1];
    }
  }
}

TEST_F(MatrixRowTest, HoldsAColumnForEveryMemberTableEntry) {
  // 20 programs of 200 members each fill the member table.
  std::string programs;
  for (int p = 1; p <= 20; ++p) {
    programs += (p > 1 ? "; P" : "P") + std::to_string(10 + p) + ".CBL:";
    // Five digits throughout make name order the same as number order, so program p owns columns
    // 200(p-1)+1 to 200p.
    for (int m = 1; m <= 200; ++m) programs += " M" + std::to_string(10000 + 200 * (p - 1) + m);
  }
  prepare(programs, "");
  ASSERT_EQ(column_count_, 4000);
  for (int p : {1, 20}) {
    build_row(index_of("P" + std::to_string(10 + p) + ".CBL"));
    std::string expected = "P" + std::to_string(10 + p) + "     ";
    for (int column = 1; column <= 4000; ++column) {
      // Column 200 gives 199 / 200 + 1 = 1 and column 201 gives 2, so P11 has its marks in columns
      // 1 to 200 and P30 in 3801 to 4000.
      expected += (column - 1) / 200 + 1 == p ? ",D" : ", ";
    }
    EXPECT_EQ(row_->view(), expected) << p;
    EXPECT_EQ(row_->view().size(), 8u + 2 * 4000);
  }
}

// For each program row, "P:" and each column marked I or B as its name, "<"
// and the column it came through; rows separated by "; ".
std::string vias_for_test(const Answer& answer, const std::vector<std::string>& names) {
  const std::uint32_t column_count = answer.numbers.count;
  MatrixRowBuilder builder(answer);
  MatrixRow row;
  MatrixRow plain;
  std::vector<std::uint32_t> via;
  std::string text;
  for (std::uint32_t i : answer.rows) {
    const FileEntry& file = answer.tables->files.at(i);
    builder.build(i, row, &via);
    builder.build(i, plain);
    EXPECT_EQ(row.view(), plain.view()) << "the walk order changed the marks";
    if (!text.empty()) text += "; ";
    text += file.base_name + ":";
    for (std::size_t c = 1; c <= column_count; ++c) {
      const bool reached_through = row.mark(c) == 'I' || row.mark(c) == 'B';
      EXPECT_EQ(via.at(c) != 0, reached_through) << file.base_name << " column " << c;
      if (via.at(c) != 0) text += " " + names.at(c - 1) + "<" + names.at(via.at(c) - 1);
    }
  }
  return text;
}

TEST_F(MatrixRowTest, TellsTheFirstDirectlyCopiedColumnEachIndirectMarkCameThrough) {
  // The via names the directly copied member, not the nearest copier: in the chain C comes through
  // A, not B. Where A and B both lead to C, A wins as the lower column, even when P copies B
  // first.
  const RowCase cases[] = {
      {"a chain", "P.CBL: A", "A.CPY: B; B.CPY: C", "P: B<A C<A"},
      {"nothing but direct marks", "P.CBL: A B", "A.CPY:; B.CPY:", "P:"},
      {"column order, not the order of the COPY statements", "P.CBL: B A", "A.CPY: C; B.CPY: C",
       "P: C<A"},
      {"a later direct member reached through an earlier one", "P.CBL: A B", "A.CPY: B; B.CPY: C",
       "P: B<A C<A"},
      {"only the columns whose file reaches the member", "P.CBL: A B", "A.CPY:; B.CPY: C",
       "P: C<B"},
      {"a member that copies itself comes through itself", "P.CBL: A", "A.CPY: A B", "P: A<A B<A"},
      {"a cycle", "P.CBL: B", "A.CPY: B; B.CPY: A", "P: A<B B<B"},
      {"each row starts afresh", "P.CBL: A; R.CBL: B; S.CBL:", "A.CPY: C; B.CPY: C",
       "P: C<A; R: C<B; S:"},
      {"a program whose scan stopped", "P.CBL: A ...", "A.CPY: B", "P:"},
  };
  for (const RowCase& c : cases) {
    prepare(c.programs, c.copies);
    EXPECT_EQ(vias_for_test(answer_, column_names()), c.matrix) << c.what;
  }
}

TEST_F(MatrixRowTest, EntriesWithoutAColumnAreSkipped) {
  prepare("P.CBL: A B C", "");
  // Entries 2 and 3 are B and C. Both kNoColumn and 0 must be skipped, while the column count
  // stays 3, so the row keeps two blank marks.
  answer_.numbers.column[2] = kNoColumn;
  answer_.numbers.column[3] = 0;
  build_row(index_of("P.CBL"));
  EXPECT_EQ(row_->view(), "P       ,D, , ");
}

}  // namespace
}  // namespace mbrgrid
