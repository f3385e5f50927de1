/*
 * Pins the exact text of the JSON layer, from single bytes up to whole documents. The byte tests
 * append to a plain string and compare everything, quotes included. The writer tests drive a
 * JsonWriter through calls that must nest properly, since it works out commas, line breaks and the
 * extra "_bytes" members from the calls made so far. Expected texts are compared character for
 * character, so a change of spacing fails here too.
 */
#include "writers/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace mbrgrid {
namespace {

TEST(JsonBytes, WellFormedUtf8StaysAndEveryOtherByteIsEscapedByItsValue) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view bytes;
    std::string_view json;
  } cases[] = {
      {"CUSTREC", R"("CUSTREC")"},
      {"", R"("")"},
      {R"(X"Y\Z)", R"("X\"Y\\Z")"},
      {"<b>&'/", R"("<b>&'/")"},  // nothing more than JSON asks
      {"a\b\f\n\r\tz", R"("a\b\f\n\r\tz")"},
      {"\x01\x1f\x7f"sv, "\"\\u0001\\u001f\x7f\""},
      {"\0A"sv, R"("\u0000A")"},
      // Two, three and four bytes: as they are.
      {"\xc3\x84\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\x84\xe2\x82\xac\xf0\x9f\x98\x80\""},
      // Latin-1 bytes, a lone continuation, a cut sequence: each byte escaped.
      {"\xc4pfel", R"("\u00c4pfel")"},
      {"\x80", R"("\u0080")"},
      {"\xe2\x82", R"("\u00e2\u0082")"},
      {"\xe2\x82X", R"("\u00e2\u0082X")"},
      // Overlong forms, surrogates, past U+10FFFF, bytes never in UTF-8.
      {"\xc0\xaf", R"("\u00c0\u00af")"},
      {"\xe0\x80\xaf", R"("\u00e0\u0080\u00af")"},
      {"\xf0\x80\x80\xaf", R"("\u00f0\u0080\u0080\u00af")"},
      {"\xed\xa0\x80", R"("\u00ed\u00a0\u0080")"},
      {"\xf4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},
      {"\xf5\xfe\xff", R"("\u00f5\u00fe\u00ff")"},
      // The last code points of each length are still well-formed.
      {"\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf", "\"\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf\""},
      {"\xed\x9f\xbf", "\"\xed\x9f\xbf\""},  // U+D7FF, just below the surrogates
  };
  for (const auto& c : cases) {
    std::string json;
    append_json_bytes(json, c.bytes);
    EXPECT_EQ(json, c.json) << c.bytes;
  }
}

TEST(JsonBytes, ThePercentFormGivesEveryByteBack) {
  using namespace std::string_view_literals;
  // In the percent form a byte outside well-formed UTF-8 becomes % and two upper-case hex digits,
  // so 0xff gives %FF. A % in the input must itself be written as %25, or the name "100%" followed
  // by 0xc4 could not be told from one that really holds "%C4".
  const struct {
    std::string_view bytes;
    bool utf8;
    std::string_view json;
  } cases[] = {
      {"p\xff.cbl", false, R"("p%FF.cbl")"},
      {"p\xc3\xbf.cbl", true, "\"p\xc3\xbf.cbl\""},  // the characters as they are
      {"100%\xc4", false, R"("100%25%C4")"},         // a % of the name as %25
      {"\xe2\x82", false, R"("%E2%82")"},            // a cut sequence
      {"\x01\"\\"sv, true, R"("\u0001\"\\")"},       // JSON's own escapes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_utf8(c.bytes), c.utf8) << c.bytes;
    std::string json;
    append_json_percent_bytes(json, c.bytes);
    EXPECT_EQ(json, c.json) << c.bytes;
  }
}

// A name outside UTF-8 is told apart from the UTF-8 name of the same
// characters by the member after it; a name in UTF-8 has none.
TEST(JsonWriter, AMemberOutsideUtf8IsFollowedByItsBytes) {
  // Each function writes the inside of one object, which the loop opens and closes around it.
  const struct {
    std::string_view what;
    void (*write)(JsonWriter&);
    std::string_view json;
  } cases[] = {
      {"a Latin-1 string", [](JsonWriter& j) { j.field("file", "p\xff.cbl"); },
       "{\"file\":\"p\\u00ff.cbl\",\"file_bytes\":\"p%FF.cbl\"}\n"},
      {"a UTF-8 string", [](JsonWriter& j) { j.field("file", "p\xc3\xbf.cbl"); },
       "{\"file\":\"p\xc3\xbf.cbl\"}\n"},
      {"an array of strings, one outside UTF-8",
       [](JsonWriter& j) {
         // One string outside UTF-8 is enough to repeat the whole array under "copies_bytes". The
         // repeat includes "A%", now as "A%25", so both arrays have equal length and match by
         // position.
         j.key("copies");
         j.begin_array();
         j.string("A%");
         j.string("\xc4");
         j.end_array();
       },
       "{\"copies\":[\"A%\",\"\\u00c4\"],\"copies_bytes\":[\"A%25\",\"%C4\"]}\n"},
      {"arrays of arrays",
       [](JsonWriter& j) {
         // The repeat keeps the nesting: the inner array with "A" appears again although only
         // "B"'s neighbour is outside UTF-8.
         j.key("cycles");
         j.begin_array();
         j.begin_array();
         j.string("A");
         j.end_array();
         j.begin_array();
         j.string("B");
         j.string("\xc4");
         j.end_array();
         j.end_array();
       },
       "{\"cycles\":[[\"A\"],[\"B\",\"\\u00c4\"]],\"cycles_bytes\":[[\"A\"],[\"B\",\"%C4\"]]}\n"},
      {"an array of objects: each object tells its own",
       [](JsonWriter& j) {
         // The object carries its own "name_bytes". The bare string beside it gets no percent
         // form, because an array that holds an object is not repeated.
         j.key("list");
         j.begin_array();
         j.begin_object();
         j.field("name", "\xc4");
         j.end_object();
         j.string("\xc4");
         j.end_array();
       },
       "{\"list\":[{\"name\":\"\\u00c4\",\"name_bytes\":\"%C4\"},\"\\u00c4\"]}\n"},
      {"an array with a number",
       [](JsonWriter& j) {
         // A number among the elements also keeps the array from being repeated, so no
         // "list_bytes" follows.
         j.key("list");
         j.begin_array();
         j.string("\xc4");
         j.number(1);
         j.end_array();
       },
       "{\"list\":[\"\\u00c4\",1]}\n"},
  };
  for (const auto& c : cases) {
    // With 0 no level is broken into lines: the document is one line without spaces after colons,
    // ended by a line feed when the outermost object closes.
    JsonWriter json(0);
    json.begin_object();
    c.write(json);
    json.end_object();
    EXPECT_EQ(json.text(), c.json) << c.what;
  }
}

TEST(JsonWriter, PutsCommasNestingAndLinesOfTheOuterLevels) {
  // With 2 the outer object and the arrays directly in it put each element on its own line.
  // Anything deeper, such as the object holding "uses", stays compact on one line.
  JsonWriter json(2);
  json.begin_object();
  json.field("schema", std::uint64_t{1});
  json.key("list");
  json.begin_array();
  json.begin_object();
  json.field("name", "A");
  // An empty string given to field_or_null comes out as null, not as "".
  json.field_or_null("file", "");
  json.key("uses");
  json.begin_array();
  json.string("B");
  json.string("C");
  json.end_array();
  json.end_object();
  json.boolean(false);
  json.null();
  // An empty array or object stays closed up as [] or {}, even at a level that breaks lines.
  json.begin_array();
  json.end_array();
  json.end_array();
  json.key("empty");
  json.begin_object();
  json.end_object();
  json.flag("done", true);
  json.end_object();
  EXPECT_EQ(json.text(),
            "{\n"
            "  \"schema\": 1,\n"
            "  \"list\": [\n"
            "    {\"name\":\"A\",\"file\":null,\"uses\":[\"B\",\"C\"]},\n"
            "    false,\n"
            "    null,\n"
            "    []\n"
            "  ],\n"
            "  \"empty\": {},\n"
            "  \"done\": true\n"
            "}\n");
}

TEST(JsonWriter, TakenTextIsForgottenAndTheRestFollowsOn) {
  JsonWriter json(1);
  json.begin_array();
  json.number(1);
  // Taking the text clears it but not the writer's place in the document. The first part is "[", a
  // line feed and "  1"; the comma comes only with the next element, so the second part begins
  // with it.
  const std::string first = json.take_text();
  json.number(2);
  json.end_array();
  EXPECT_EQ(first + json.text(), "[\n  1,\n  2\n]\n");
  EXPECT_EQ(json.text(), ",\n  2\n]\n");
}

}  // namespace
}  // namespace mbrgrid
