/*
 * Checks both sorts of file_order on small scanned tables, above all where files of equal base
 * name end up, and that sorting leaves the table itself as scanned.
 */
#include "answer/file_order.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/capturing_console.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

// Writes file names rather than base names, because only the extension tells X.CBL from X.COB.
std::string file_names(const Tables& tables, const std::vector<std::uint32_t>& order) {
  std::string names;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k > 0) names += " ";
    names += tables.files.at(order[k]).file_name;
  }
  return names;
}

// In the case C.CBL, X.CBL, X.COB, A.CBL, the first exchange swaps A.CBL with C.CBL. The second
// swaps C.CBL, now last, with X.CBL, which thereby passes X.COB.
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
    EXPECT_EQ(file_names(*tables, file_order(*tables)), c.sorted) << c.files;
  }
}

TEST(FileOrderTest, StableSortKeepsScanOrderOfEqualNames) {
  // Forty files of two names, alternating: more than a sort handles by
  // insertion alone.
  std::string alternating;
  // The expected order is gathered while the input is built: each name's files in scan order, all
  // of A before all of X. Every item brings a leading space, and substr(1) below drops the one at
  // the very start.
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
    EXPECT_EQ(file_names(*tables, file_order(*tables, true)), c.sorted) << c.files;
  }
}

TEST(FileOrderTest, TheTableStaysInScanOrder) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  scan_for_test(*tables, console, "P.CBL: A B; O.CBL: C", "N.CPY: D ...");
  // The first check passes this order and sees N, O, P. The second passes none and still sees P,
  // O, N, the order of the scan.
  const std::vector<std::uint32_t> order = file_order(*tables);
  EXPECT_EQ(reach_marks_for_test(*tables, nullptr, &order), "N.CPY: D; O.CBL: C; P.CBL: A B");
  EXPECT_EQ(reach_marks_for_test(*tables), "P.CBL: A B; O.CBL: C; N.CPY: D");
}

}  // namespace
}  // namespace mbrgrid
