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
      // Control bytes: dot refuses a NUL, XML every control character but
      // three, and dot writes DEL's reference as an overlong byte pair.
      {std::string_view("A\0B", 3), R"("A&#9216;B")"},
      {"q\x01r\x1b[31m", R"("q&#9217;r&#9243;[31m")"},
      {"T\tN\nR\r", R"("T&#9225;N&#9226;R&#9229;")"},
      {"DEL\x7f", R"("DEL&#9249;")"},
      {"\xe2\x90\x80", "\"\xe2\x90\x80\""},  // the picture itself, not a NUL
      // XML holds no U+FFFE or U+FFFF: their bytes as Latin-1, as a byte
      // outside UTF-8; U+FFFD beside them stays a character.
      {"\xef\xbf\xbf\xef\xbf\xbe\xef\xbf\xbd",
       "\"&#239;&#191;&#191;&#239;&#191;&#190;\xef\xbf\xbd\""},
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
