#include "files/pattern_finds.h"

#include <gtest/gtest.h>

namespace mbrgrid {
namespace {

TEST(PatternFindsTest, TellsWhetherASearchWouldFindAPath) {
  const struct {
    std::string_view pattern, path;
    bool found;
  } cases[] = {
      {"src/*.cbl", "src/PAY.cbl", true},
      {"src/*.cbl", "src/pay.CBL", true},   // the file name in any case
      {"src/*.cbl", "SRC/PAY.cbl", false},  // the directory as written
      {"src/*.cbl", "src/PAY.cpy", false},
      {"src/*.cbl", "src/sub/PAY.cbl", false},
      {"src/*.cbl", "PAY.cbl", false},
      {"*.cbl", "PAY.cbl", true},
      {"*.cbl", "./PAY.cbl", true},
      {"*.cbl", "src/PAY.cbl", false},
      {"./src//*.cbl", "src\\PAY.cbl", true},
      {"src\\*.cbl", "./src/PAY.cbl", true},
      {"my src/P?Y.cbl", "my src/PAY.cbl", true},
      {"src/**/*.cbl", "src/PAY.cbl", true},
      {"src/**/*.cbl", "src/a/b/PAY.cbl", true},
      {"src/**/*.cbl", "src/.hidden/PAY.cbl", false},  // the search enters no such directory
      {"src/**/x/*.cbl", "src/a/x/PAY.cbl", true},
      {"src/**/x/*.cbl", "src/a/y/PAY.cbl", false},
      {"**/*.cbl", "PAY.cbl", true},
      {"/abs/*.cbl", "/abs/PAY.cbl", true},
      {"/abs/*.cbl", "abs/PAY.cbl", false},
      {"/*.cbl", "/PAY.cbl", true},
      // A wildcard in a folder part: one folder whose name it matches, in
      // any case, not a hidden one unless the wildcard begins with a period.
      {"app/*/cbl/*.cbl", "app/pay/cbl/PAY.cbl", true},
      {"app/*/cbl/*.cbl", "app/pay/sub/cbl/PAY.cbl", false},
      {"app/*/cbl/*.cbl", "app/cbl/PAY.cbl", false},
      {"app/P?Y/cbl/*.cbl", "app\\pay\\cbl\\PAY.cbl", true},
      {"app/*/cbl/*.cbl", "app/.svn/cbl/PAY.cbl", false},
      {"app/.*/cbl/*.cbl", "app/.svn/cbl/PAY.cbl", true},
      {"**/examples/*/*.cpy", "a/b/examples/x/M.cpy", true},
      {"app/*/**/*.cbl", "app/pay/cbl/old/PAY.cbl", true},
      {"app/*/**/*.cbl", "app/PAY.cbl", false},
      {"src/**/copy/**/*", "src/main/cobol/copy/sub/A.CBL", true},
      {"src/", "src/PAY.cbl", false},  // no file-name pattern
      {"src/*.cbl", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pattern_finds(c.pattern, c.path), c.found) << c.pattern << " " << c.path;
  }
}

}  // namespace
}  // namespace mbrgrid
