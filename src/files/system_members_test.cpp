#include "files/system_members.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/capturing_console.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

TEST(SystemMembersTest, PatternsMatchMemberNamesInEitherCase) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  scan_for_test(*tables, console, "P.CBL: DFHAID SQLCA CUSTREC CMQV; Q.CBL: DFHAID sqlca DFH _",
                "CUSTREC.CPY: DFHBMSCA");
  const struct {
    std::vector<std::string> patterns;
    std::vector<std::string> names;
  } cases[] = {
      {{}, {}},
      // Each name once, in the order of the table, whoever copies it.
      {{"DFH*"}, {"DFHAID", "DFH", "DFHBMSCA"}},
      {{"sqlca"}, {"SQLCA", "sqlca"}},
      {{"CMQ?", "SQLCA", "CUST"}, {"SQLCA", "CMQV", "sqlca"}},
      // A blank name is no member, whatever matches everything.
      {{"*"}, {"DFHAID", "SQLCA", "CUSTREC", "CMQV", "sqlca", "DFH", "DFHBMSCA"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(system_member_names(*tables, c.patterns), c.names)
        << testing::PrintToString(c.patterns);
  }
}

}  // namespace
}  // namespace mbrgrid
