/*
 * Scans small sets of files, builds the answer and writes the result of member_copies as one line
 * of text, so that a case can state the whole nesting of its matrix.
 */
#include "answer/member_nesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "answer/answer.h"
#include "support/answer_for_test.h"
#include "support/capturing_console.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

// Each column that copies something as "NAME>COPIED,COPIED", by column.
std::string nesting_after(std::string_view programs, std::string_view copies) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  scan_for_test(*tables, console, programs, copies);
  const Answer answer = answer_for_test(*tables, console);
  const MatrixColumns& columns = answer.columns;
  const auto copied = member_copies(answer);
  std::string text;
  for (std::uint32_t column = 1; column <= columns.count; ++column) {
    // A column that copies nothing is left out, so an empty string means that no member copies
    // another.
    if (copied[column].empty()) continue;
    if (!text.empty()) text += " ";
    text += std::string(columns.name(*tables, column)) + ">";
    for (std::size_t i = 0; i < copied[column].size(); ++i) {
      text += (i > 0 ? "," : "") + std::string(columns.name(*tables, copied[column][i]));
    }
  }
  return text;
}

TEST(MemberNesting, EachMemberCopiesTheMembersOfItsFileInColumnOrderOnce) {
  // In the chain A.CPY names C before B, yet the result is "A>B,C" because columns are sorted. Q
  // gets no nesting from Q.CBL, since only copy-member files count, and Z.CPY adds nothing because
  // no program copies Z, which leaves it without a column.
  const struct {
    std::string_view what, programs, copies, nesting;
  } cases[] = {
      {"a chain", "P.CBL: A", "A.CPY: C B; B.CPY: C; C.CPY:", "A>B,C B>C"},
      {"a member copied twice in its file counts once", "P.CBL: A", "A.CPY: B B", "A>B"},
      {"a cycle, and a member that copies itself", "P.CBL: A X", "A.CPY: B; B.CPY: A; X.CPY: X",
       "A>B B>A X>X"},
      {"no file: copies nothing", "P.CBL: A", "B.CPY: C", ""},
      {"the first file of the name", "P.CBL: A", "A.CPY: B; A.COB: C", "A>B"},
      {"a program of the name is not the member's file", "P.CBL: Q; Q.CBL: R", "", ""},
      {"a file no program reaches adds nothing", "P.CBL: A", "A.CPY:; Z.CPY: A", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(nesting_after(c.programs, c.copies), c.nesting) << c.what;
}

}  // namespace
}  // namespace mbrgrid
