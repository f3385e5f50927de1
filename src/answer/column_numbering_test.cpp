/*
 * Checks number_member_columns in two ways. The fixture scans small program and copy texts,
 * resolves, marks and numbers them, and compares the result with numbers written out by hand. The
 * second test fills tables and marks directly with random names and expects the same numbers as a
 * slower reference that rescans the table for every name.
 */
#include "answer/column_numbering.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include <vector>

#include "scan/reach_marking.h"
#include "support/capturing_console.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

class ColumnNumberingTest : public ::testing::Test {
 protected:
  // Scans, marks and numbers; returns each entry's name and number in index
  // order ("ALPHA=1 ZETA=2").
  std::string numbers_after(std::string_view programs, std::string_view copies) {
    // The scan comes first because resolving, marking and numbering all read the tables it fills.
    scan_for_test(*tables_, console_, programs, copies);
    const MemberFiles member_files = resolve_member_files(*tables_);
    const ColumnNumbers numbers =
        number_member_columns(*tables_, marks_for_test(*tables_, console_), member_files);
    column_count_ = numbers.count;
    std::string text;
    for (std::size_t i = 1; i <= tables_->member_count(); ++i) {
      const MemberEntry& entry = tables_->members.at(i);
      if (i > 1) text += " ";
      // An entry with an empty name is written as "_", so that it still shows in the text.
      text += entry.member_name.empty() ? std::string_view("_") : entry.member_name;
      text += "=" + (numbers.column[i] == kNoColumn ? std::string("none")
                                                    : std::to_string(numbers.column[i]));
    }
    return text;
  }

  std::unique_ptr<Tables> tables_ = std::make_unique<Tables>();
  CapturingConsole console_;
  // Starts at a count that no case expects, so a run that failed to store its count would not pass
  // by chance.
  std::uint32_t column_count_ = 77;
};

TEST_F(ColumnNumberingTest, ReachedNamesNumberedInAscendingByteOrder) {
  // In the case with A.CPY and Z.CPY, P.CBL reaches A and through A.CPY also B, while nothing
  // reaches Z.CPY, so its Q has no number. In the next case only the B of A.CPY is reached, yet
  // the B of Z.CPY gets column 2 as well, since the name has the column and not the entry.
  struct Case {
    std::string_view what;
    std::string_view programs;
    std::string_view copies;
    std::string_view numbers;
    std::uint32_t column_count;
  } cases[] = {
      {"whatever the order of the COPY statements", "P.CBL: ZETA ALPHA", "", "ZETA=2 ALPHA=1", 2},
      {"space, digits, capitals, small letters, then bytes above 127",
       "P.CBL: abc \xC1Z AB1 ZZ AB _ 9X", "", "abc=6 \xC1Z=7 AB1=4 ZZ=5 AB=3 _=1 9X=2", 7},
      {"a name copied by two programs has one column", "P.CBL: B A; Q.CBL: B", "", "B=2 A=1 B=2",
       2},
      {"a name no program reaches has no column", "P.CBL: A", "A.CPY: B; Z.CPY: Q",
       "A=1 B=2 Q=none", 2},
      {"one reached entry gives the name its column", "P.CBL: A", "Z.CPY: B; A.CPY: B",
       "A=1 B=2 B=2", 2},
      {"no member entries", "P.CBL:", "X.CPY:", "", 0},
  };
  for (const auto& c : cases) {
    // A fresh console for each case, so that output checked below can only come from that case.
    console_ = CapturingConsole();
    EXPECT_EQ(numbers_after(c.programs, c.copies), c.numbers) << c.what;
    EXPECT_EQ(column_count_, c.column_count) << c.what;
    EXPECT_EQ(console_.out, "") << c.what;
  }
}

// The numbering as first designed: one rescan of the table per name.
std::vector<std::uint32_t> numbering_by_rescans(const Tables& tables,
                                                const std::vector<bool>& reached_entry,
                                                std::uint32_t& column_count) {
  // 0 stands for an entry not yet numbered. It cannot be mistaken for a result: columns start at 1
  // and kNoColumn is not 0.
  std::vector<std::uint32_t> column(tables.member_count() + 1, 0);
  std::size_t numbered = 0;
  column_count = 0;
  while (numbered < tables.member_count()) {
    // Sorts after every name the test makes, whose highest byte is FE, so the first entry still
    // without a number replaces it.
    std::string candidate(kNameWidth, '\xFF');
    std::size_t first = 0;
    std::size_t n = 0;
    bool reached = false;
    for (std::size_t i = 1; i <= tables.member_count(); ++i) {
      const MemberEntry& entry = tables.members.at(i);
      if (column[i] != 0) continue;
      // A smaller name starts the count and the reached flag anew, an equal one adds to them.
      // After the pass, candidate is the smallest name left, first its first entry and n the
      // number of its entries.
      if (name_less(entry.member_name, candidate)) {
        candidate = entry.member_name;
        first = i;
        n = 1;
        reached = reached_entry[i];
      } else if (entry.member_name == candidate) {
        ++n;
        reached = reached || reached_entry[i];
      }
    }
    // Only a reached name takes a number. An unreached one gets kNoColumn, which also counts as
    // numbered, or the outer loop would never end.
    const std::uint32_t number = reached ? ++column_count : kNoColumn;
    std::size_t at = first;
    // Entries B A A, all reached: the first pass gives first = 2 and n = 2, so entries 2 and 3 get
    // column 1, and the second pass gives B column 2. Stopping after n entries keeps the search
    // from running past the table.
    for (std::size_t k = 0; k < n; ++k) {
      while (tables.members.at(at).member_name != candidate) ++at;
      column[at++] = number;
      ++numbered;
    }
  }
  return column;
}

TEST_F(ColumnNumberingTest, SameNumbersAsOneRescanPerName) {
  // The fixed seed gives the same tables on every run, so a failing round can be repeated.
  std::mt19937 random(20240611);
  const char letters[] = {' ', '0', '9', 'A', 'B', 'Z', 'a', 'z', '\x80', '\xFE'};
  for (int round = 0; round < 200; ++round) {
    auto tables = std::make_unique<Tables>();
    clear_tables(*tables, false);
    const std::size_t count = random() % (round < 190 ? 300 : 4001);
    ReachMarks marks(count);
    std::vector<bool> reached(count + 1, false);
    for (std::size_t i = 1; i <= count; ++i) {
      MemberEntry& entry = tables->members.add();
      // Names of 0 to 3 characters out of ten letters allow at most 1 + 10 + 100 + 1000 = 1111
      // strings, so the larger tables are bound to repeat names.
      std::string name(random() % 4, ' ');
      for (char& c : name) c = letters[random() % 10];
      entry.member_name = kept_name(name, false);
      // The same choice goes to both forms of the marks, since the reference reads the vector and
      // the numbering reads ReachMarks.
      if (random() % 3 == 0) {
        reached[i] = true;
        marks.mark(i);
      }
    }
    std::uint32_t reference_count = 0;
    const std::vector<std::uint32_t> reference =
        numbering_by_rescans(*tables, reached, reference_count);

    const ColumnNumbers numbers =
        number_member_columns(*tables, marks, resolve_member_files(*tables));
    ASSERT_EQ(numbers.count, reference_count) << round;
    for (std::size_t i = 1; i <= tables->member_count(); ++i) {
      ASSERT_EQ(numbers.column[i], reference[i]) << "round " << round << " entry " << i;
    }
  }
}

}  // namespace
}  // namespace mbrgrid
