/*
 * One table drives both escapers, so each name shows side by side what becomes of it in HTML and
 * in a JSON string.
 */
#include "writers/html_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace mbrgrid {
namespace {

TEST(HtmlText, NamesStandAsTextInElementsAttributesAndScriptData) {
  const struct {
    std::string_view name;
    std::string_view html;
    std::string_view json;
  } cases[] = {
      {"CUSTREC", "CUSTREC", "\"CUSTREC\""},
      {"<b>X</b>", "&lt;b&gt;X&lt;/b&gt;", "\"\\u003cb\\u003eX\\u003c/b\\u003e\""},
      {"A&B", "A&amp;B", "\"A\\u0026B\""},
      {"X\"Y'Z", "X&quot;Y&#39;Z", "\"X\\\"Y'Z\""},
      {"</script><!--", "&lt;/script&gt;&lt;!--", "\"\\u003c/script\\u003e\\u003c!--\""},
      {"a\\b", "a\\b", "\"a\\\\b\""},
      {std::string_view("C\x01\x1f\x7f\n", 5), "C????", "\"C????\""},
      {"\xc3\x84\xff", "\xc3\x84\xff", "\"\xc3\x84\xff\""},  // bytes above 0x7F as they are
  };
  for (const auto& c : cases) {
    // Starts with a "<" of the page's own, which must come through unescaped: append_html_text
    // changes what it adds, not what is already there.
    std::string html = "<";
    append_html_text(html, c.name);
    EXPECT_EQ(html, "<" + std::string(c.html)) << c.name;
    std::string json;
    // The single quote in X"Y'Z stays as it is here, since double quotes enclose the string.
    append_json_string(json, c.name);
    EXPECT_EQ(json, c.json) << c.name;
  }
}

}  // namespace
}  // namespace mbrgrid
