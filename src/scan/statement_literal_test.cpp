// The literals of a COPY statement as the scanner hands them over: whole,
// path and extension included, doubled quotes undone, the other quotation
// mark part of them; and the names they give when names are kept whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "scan/member_name.h"
#include "scan/name.h"
#include "scan/source_scanner.h"
#include "support/memory_byte_source.h"

namespace mbrgrid {
namespace {

// Each statement that counts as "MEMBER|LITERAL|LIBRARY|LIBRARY_LITERAL".
class WrittenSink : public StatementSink {
 public:
  // The four fields are joined with bars that stay even when a field is empty, so a library
  // written as a word gives "ABC||LIB|" and one written as a literal fills the last place too.
  // Only the member loses trailing spaces; a stray space in the other three fails the comparison.
  bool member(const Statement& statement) override {
    // A space parts one statement from the next, so a statement counted twice shows up as extra
    // text.
    if (!said.empty()) said += " ";
    said += std::string(without_trailing_spaces(statement.member)) + "|" +
            std::string(statement.literal) + "|" + std::string(statement.library) + "|" +
            std::string(statement.library_literal);
    return true;
  }
  // A statement reported here leaves no trace in said, so a case whose COPY is not counted fails
  // with an empty string.
  void uncounted(Uncounted, const Statement&) override {}
  std::string said;
};

// Turns the text into numbered source records, scans them under the given rules and returns what
// the sink wrote down.
std::string scanned(std::string_view text, const ScanRules& rules) {
  std::string source;
  std::size_t start = 0;
  // Lines of the text after "\n", each in fixed form from column 8.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    // Without this the last line would set start to npos + 1, which wraps to 0, and the loop would
    // begin again.
    if (end == std::string_view::npos) end = text.size();
    // The seven characters in front are the sequence number and a blank column 7. In "COPY ALTLB
    // OF\n    \"LIB1\"." the newline is at index 13, so the second record starts at 14 and its
    // quote lands in column 12.
    source += "000100 " + std::string(text.substr(start, end - start)) + "\n";
    start = end + 1;
  }
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource input(source);
  WrittenSink sink;
  scan_file(*reader, input, rules, sink);
  return sink.said;
}

TEST(StatementLiteralTest, TheLiteralsOfAStatementAreHandedOverWhole) {
  ScanRules plain;
  plain.from_first_line = true;
  // Each rule set starts as a copy of the one before, so a rule set on plain reaches all three.
  ScanRules whole = plain;
  whole.whole_names = true;
  whole.any_case = true;
  ScanRules over_lines = whole;
  over_lines.statements = true;
  over_lines.format = SourceFormat::kAuto;
  over_lines.directives = true;
  const struct {
    std::string_view what;
    // A reference, so the rule sets must be declared before the table and outlive it.
    const ScanRules& rules;
    std::string_view text;
    std::string_view said;
  } cases[] = {
      {"a path and an extension: the name as the line rule gives it", plain,
       "COPY \"sub/rec.cpy\".", "sub/rec|sub/rec.cpy||"},
      {"quotes inside: the line rule cuts the name, the literal keeps them", plain,
       "COPY \"a'b\"\"c&d\".", "a|a'b\"c&d||"},
      {"kept whole, the literal names the member as a file name", whole, "COPY \"a'b\"\"c&d\".",
       "A'B\"C&D|a'b\"c&d||"},
      {"kept whole, the directories and the extension are no part of the name", whole,
       "COPY \"sub/rec.cpy\".", "REC|sub/rec.cpy||"},
      {"a library literal is the library kept whole", whole,
       "COPY \"wsnames.cob\" IN \"../copybooks\".",
       "WSNAMES|wsnames.cob|../COPYBOOKS|../copybooks"},
      {"apostrophes, one doubled", whole, "COPY 'it''s.cpy'.", "IT'S|it's.cpy||"},
      {"over two lines", over_lines, "COPY \"wsnames.cob\"\n    IN \"../copybooks\".",
       "WSNAMES|wsnames.cob|../COPYBOOKS|../copybooks"},
      {"over two lines, the qualifier on the first", over_lines, "COPY ALTLB OF\n    \"LIB1\".",
       "ALTLB||LIB1|LIB1"},
      {"an unclosed literal is none", whole, "COPY \"abc", "ABC|||"},
      {"words are no literals", whole, "COPY ABC OF LIB.", "ABC||LIB|"},
  };
  for (const auto& c : cases) EXPECT_EQ(scanned(c.text, c.rules), c.said) << c.what;
}

// The closing quote is the first one of the opening kind that is not doubled: \"\"\"\" holds one
// quotation mark, while \"open\"\" never closes and gives an empty span.
TEST(StatementLiteralTest, ALiteralEndsAtItsOwnQuoteNotDoubled) {
  LiteralBuffer buffer;
  const struct {
    std::string_view text;
    std::string_view span;
    std::string_view literal;
    std::string_view member;
  } cases[] = {
      {"\"abc\". rest", "\"abc\"", "abc", "abc"},
      {"'a\"b' x", "'a\"b'", "a\"b", "a\"b"},
      {"\"a\"\"b\"", "\"a\"\"b\"", "a\"b", "a\"b"},
      {"\"\"", "\"\"", "", ""},
      {"\"\"\"\"", "\"\"\"\"", "\"", "\""},
      {"\"open", "", "", ""},
      {"\"open\"\"", "", "", ""},
      {"word", "", "", ""},
      {"\"..\\\\lib\\\\my rec.cpy\"", "\"..\\\\lib\\\\my rec.cpy\"", "..\\\\lib\\\\my rec.cpy",
       "my"},
  };
  for (const auto& c : cases) {
    const std::string_view span = literal_span(c.text);
    EXPECT_EQ(span, c.span) << c.text;
    // The buffer is shared by all cases, so both checks on text are done before the next round
    // passes it in again. An empty span must come through as an empty literal and an empty member.
    const std::string_view text = literal_text(span, buffer);
    EXPECT_EQ(text, c.literal) << c.text;
    EXPECT_EQ(literal_member_name(text), c.member) << c.text;
  }
}

}  // namespace
}  // namespace mbrgrid
