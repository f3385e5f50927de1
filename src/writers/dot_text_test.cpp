#include "writers/dot_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace mbrgrid {
namespace {

TEST(DotString, EveryNameIsOneQuotedStringThatStandsForItself) {
  const struct {
    std::string_view name;
    std::string_view dot;
  } cases[] = {
      {"ZIP", R"("ZIP")"},
      {"", R"("")"},
      {"prog dir/ar$2.cbl", R"("prog dir/ar$2.cbl")"},
      {R"(X"Y)", R"("X\"Y")"},
      {R"(EVIL\)", R"("EVIL\\")"},  // still ends the string
      {R"(A\nB)", R"("A\\nB")"},    // no line break in a label
      {"A&B", R"("A&amp;B")"},
      {"A&amp;B", R"("A&amp;amp;B")"},  // not the same node as A&B
      {"<b>X</b>;{}[]=->--", R"("<b>X</b>;{}[]=->--")"},
      {"\xc3\x84pfel", "\"\xc3\x84pfel\""},
      {"\xc4pfel\xff", R"("&#196;pfel&#255;")"},
  };
  std::set<std::string> seen;
  for (const auto& c : cases) {
    std::string dot;
    append_dot_string(dot, c.name);
    EXPECT_EQ(dot, c.dot) << c.name;
    EXPECT_TRUE(seen.insert(dot).second) << c.name;
  }
}

}  // namespace
}  // namespace mbrgrid
