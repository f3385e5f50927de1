/*
 * Checks both ways of sorting the file table. Each test fills the tables through scan_for_test,
 * sorts them and compares the file names, or the entries themselves, in their new order. The files
 * of equal base name tell the two sorts apart.
 */
#include "matrix/file_order.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/capturing_console.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

// Joins the file names in table order with single spaces. Entries count from 1, so the separator
// is left out before the first, and an empty table gives an empty string.
std::string file_names(const Tables& tables) {
  std::string names;
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    if (i > 1) names += " ";
    names += trimmed(tables.files.at(i).file_name);
  }
  return names;
}

TEST(FileOrderTest, ExchangeSortByBaseName) {
  struct Case {
    std::string_view files;
    std::string_view sorted;
  } cases[] = {
      {"C.CBL:; A.CBL:; B.CBL:", "A.CBL B.CBL C.CBL"},
      {"b.CBL:; B.CBL:; 1.CBL:; B1.CBL:", "1.CBL B.CBL B1.CBL b.CBL"},
      // Equal names keep their order unless an exchange with another name
      // carries one past the other.
      {"X.CBL:; X.COB:", "X.CBL X.COB"},
      {"X.CBL:; A.CBL:; X.COB:", "A.CBL X.CBL X.COB"},
      {"X.CBL:; X.COB:; A.CBL:", "A.CBL X.COB X.CBL"},
      {"C.CBL:; X.CBL:; X.COB:; A.CBL:", "A.CBL C.CBL X.COB X.CBL"},
      {"", ""},
  };
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  for (const Case& c : cases) {
    scan_for_test(*tables, console, c.files, "");
    sort_file_table(*tables);
    EXPECT_EQ(file_names(*tables), c.sorted) << c.files;
  }
}

TEST(FileOrderTest, StableSortKeepsScanOrderOfEqualNames) {
  // Forty files of two names, alternating: more than a sort handles by
  // insertion alone.
  std::string alternating;
  // Each name is added with a space before it. The list of A names comes first and drops its
  // leading space, while that of the X names serves as the separator between the two.
  std::string sorted_x;
  std::string sorted_a;
  for (int i = 10; i < 50; ++i) {
    std::string name = (i % 2 == 0 ? "X.C" : "A.C") + std::to_string(i);
    alternating += (alternating.empty() ? "" : "; ") + name + ":";
    std::string& sorted = i % 2 == 0 ? sorted_x : sorted_a;
    sorted += " " + name;
  }
  struct Case {
    std::string files;
    std::string sorted;
  } cases[] = {
      {"X.CBL:; X.COB:; A.CBL:; C.CBL:; X.CPY:", "A.CBL C.CBL X.CBL X.COB X.CPY"},
      {alternating, sorted_a.substr(1) + sorted_x},
  };
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  for (const Case& c : cases) {
    scan_for_test(*tables, console, c.files, "");
    sort_file_table(*tables, true);
    EXPECT_EQ(file_names(*tables), c.sorted) << c.files;
  }
}

TEST(FileOrderTest, WholeEntriesMove) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  // P.CBL is scanned first and owns member entries 1 and 2. As the third row it must still point
  // at them, because sorting moves file entries only.
  scan_for_test(*tables, console, "P.CBL: A B; O.CBL: C", "N.CPY: D ...");
  sort_file_table(*tables);
  EXPECT_EQ(reach_marks_for_test(*tables), "N.CPY: D; O.CBL: C; P.CBL: A B");
  EXPECT_EQ(tables->files.at(1).kind, FileKind::kCopyMember);
  EXPECT_EQ(tables->files.at(1).last_member, 0);
  EXPECT_EQ(tables->files.at(3).first_member, 1);
  EXPECT_EQ(tables->files.at(3).last_member, 2);
}

}  // namespace
}  // namespace mbrgrid
