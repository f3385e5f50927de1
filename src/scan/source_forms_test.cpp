// The scan of sources in variable and free form, with format directives, and
// of COPY statements over several lines.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scan/member_name.h"
#include "scan/name.h"
#include "scan/source_format.h"
#include "scan/source_scanner.h"
#include "scan/statement_start.h"
#include "support/memory_byte_source.h"

namespace mbrgrid {
namespace {

// The statements of a scan as "NAME@LINE" (with " of LIBRARY" and
// " replacing" when the statement has them), those that do not count as
// "-NAME@LINE"; names without their padding. A statement left out for want
// of a name is "-(next)@LINE" when the name may stand on the next line,
// "-(none)@LINE" when it names none.
class TextSink : public StatementSink {
 public:
  bool member(const Statement& statement) override {
    add(std::string(without_trailing_spaces(statement.member)) + "@" +
        std::to_string(statement.line_no));
    // An empty library stands for a statement that named none, so the " of " part is left out
    // rather than printed with nothing behind it.
    if (!statement.library.empty()) text += " of " + std::string(statement.library);
    if (statement.replacing) text += " replacing";
    return true;
  }
  // The two kinds without a name get fixed words in brackets, so that they can't be mistaken for a
  // member. Other kinds show the name exactly as it was passed in: unlike in member() nothing is
  // trimmed here, and stray padding would show up as a mismatch.
  void uncounted(Uncounted kind, const Statement& statement) override {
    const std::string name = kind == Uncounted::kNameOnNextLine ? "(next)"
                             : kind == Uncounted::kWithoutName  ? "(none)"
                                                                : std::string(statement.member);
    add("-" + name + "@" + std::to_string(statement.line_no));
  }
  // Stays empty when nothing was reported, which is what the cases that expect "" check.
  std::string text;

 private:
  // The separator goes before each item but the first, so the text never ends in a comma. Items
  // stand in the order the scan reported them, and the tests compare that order too.
  void add(const std::string& item) {
    if (!text.empty()) text += ", ";
    text += item;
  }
};

// Holds copies, so that the result outlives the sink and the reader, which are local to scan().
struct Scan {
  std::string statements;
  ScanOutcome outcome;
};

// Runs one source through a reader and a sink of its own, so nothing is carried from one call to
// the next. `chunk` is the size of the pieces in which the input is handed over; small values make
// words and line ends fall across two reads.
Scan scan(std::string_view source, const ScanRules& rules, std::size_t chunk = 1 << 20) {
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource input(source, chunk);
  TextSink sink;
  Scan result;
  result.outcome = scan_file(*reader, input, rules, sink);
  result.statements = sink.text;
  return result;
}

// The base rules of these tests. Directives are on, while joining a statement over several lines
// must be asked for. With from_first_line true a COPY counts without a DATA DIVISION header before
// it, which keeps the sources short. Fields not set here, such as any_case, keep the defaults of
// ScanRules, and a test that needs them sets them on the returned copy.
ScanRules rules_for(SourceFormat format, bool statements = false, bool from_first_line = true) {
  ScanRules rules;
  rules.from_first_line = from_first_line;
  rules.format = format;
  rules.directives = true;
  rules.statements = statements;
  return rules;
}

// A line of fixed form: sequence number, a blank indicator, `text` from
// column 8.
std::string fixed(std::string_view text, char indicator = ' ') {
  // Six digits and the indicator fill columns 1 to 7, so the character at index n of `text` lands
  // in column 8 + n. For "COPY", 62 spaces and "ABC." the name has index 66 and starts in column
  // 74, past the end of fixed-form text at 72.
  return "000100" + std::string(1, indicator) + std::string(text) + "\n";
}

// Adds a line end after each text, the last one included, and no sequence area: the texts start in
// column 1, as free form wants them.
std::string lines(std::initializer_list<std::string_view> texts) {
  std::string source;
  for (std::string_view text : texts) {
    source += text;
    source += '\n';
  }
  return source;
}

// The near misses fix where words end. In "FREE." the period is a word of its own, so the name
// still matches. FREEFORM is compared whole and names no form, and SETX is not SET. ">>SOURCE
// FORMAT IS" runs out of words, and the empty word that comes back names no form either.
TEST(FormatDirectiveTest, ReadsEveryFormInAnyCase) {
  struct Case {
    const char* text;
    std::optional<SourceFormat> format;
  } cases[] = {
      {">>SOURCE FORMAT IS FREE", SourceFormat::kFree},
      {">>SOURCE FORMAT FREE", SourceFormat::kFree},
      {">>SOURCE FREE", SourceFormat::kFree},
      {">>source format is fixed", SourceFormat::kFixed},
      {">> SOURCE VARIABLE", SourceFormat::kVariable},
      {">>SOURCE FORMAT IS FREE.", SourceFormat::kFree},
      {">>SOURCE FORMAT IS", std::nullopt},
      {">>SOURCE FORMAT IS LOOSE", std::nullopt},
      {">>SOURCEFORMAT FREE", std::nullopt},
      {">>D DISPLAY X", std::nullopt},
      {"$SET SOURCEFORMAT\"FREE\"", SourceFormat::kFree},
      {"$SET SOURCEFORMAT(FREE)", SourceFormat::kFree},
      {"$SET SOURCEFORMAT \"FIXED\"", SourceFormat::kFixed},
      {"$set sourceformat'variable'", SourceFormat::kVariable},
      {"$SET ANS85 SOURCEFORMAT\"FREE\" NOBOUND", SourceFormat::kFree},
      {"$SET SOURCEFORMAT\"FREEFORM\"", std::nullopt},
      {"$SET ANS85", std::nullopt},
      {"$SETX SOURCEFORMAT\"FREE\"", std::nullopt},
      {"SOURCE FORMAT FREE", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(format_directive(c.text), c.format) << c.text;
}

// The choice hangs on column 7. "IDENTIFICATION DIVISION." has an F there and is free; "MOVE A TO
// B." has a space there and passes as fixed, its first six characters being taken for a sequence
// area. "EXIT." is too short to have a column 7. ">>SOURCE FORMAT FREE" from column 1 is free
// because of the C in column 7, which is looked at before the directive is.
TEST(DetectFormatTest, AFileOfFixedShapeIsFixed) {
  struct Case {
    const char* what;
    // A std::string and not a character pointer, because the case with NUL bytes would end at its
    // first byte if it were measured as a C string.
    std::string head;
    SourceFormat format;
  } cases[] = {
      {"sequence numbers", fixed("IDENTIFICATION DIVISION.") + fixed("PROGRAM-ID. A."),
       SourceFormat::kFixed},
      {"blank sequence area", "       IDENTIFICATION DIVISION.\n", SourceFormat::kFixed},
      {"comment and debugging lines",
       fixed("A COMMENT", '*') + fixed("DISPLAY X", 'D') + fixed("NEXT PAGE", '/') +
           fixed("'CONTINUED'", '-'),
       SourceFormat::kFixed},
      {"a directive in column 8", "      >>SOURCE FIXED\n" + fixed("DATA DIVISION."),
       SourceFormat::kFixed},
      {"$SET in column 7", "      $SET ANS85\n", SourceFormat::kFixed},
      {"a tab before the text", "\tCOPY ABC.\n", SourceFormat::kFixed},
      {"blank lines first", "\n   \n\r\n" + fixed("DATA DIVISION."), SourceFormat::kFixed},
      {"nothing", "", SourceFormat::kFixed},
      {"CR LF", "000100 DATA DIVISION.\r\n", SourceFormat::kFixed},
      {"text from column 1", "IDENTIFICATION DIVISION.\n", SourceFormat::kFree},
      {"indented four columns", "    PROCEDURE DIVISION.\n", SourceFormat::kFree},
      {"a free comment in column 1", "*> a program\n" + fixed("DATA DIVISION."),
       SourceFormat::kFree},
      {"a free line after fixed ones", fixed("DATA DIVISION.") + "01 A PIC X.\n",
       SourceFormat::kFree},
      {"a letter in column 7", "000100X COPY ABC.\n", SourceFormat::kFree},
      {"change marks in the sequence area",
       "CHG001 COPY ABC.\nAB12  *A COMMENT\n  x7  -'CONTINUED'\n", SourceFormat::kFixed},
      // Whatever the sequence area holds, it is one.
      {"two words in the sequence area", "MOVE A TO B.\n", SourceFormat::kFixed},
      {"a statement that ends in the sequence area", "EXIT.\n", SourceFormat::kFixed},
      {"punctuation in the sequence area",
       "CR-123 COPY A.\nX * X *A COMMENT\n*A12  -'CONTINUED'\n(1).,;DDISPLAY X\n",
       SourceFormat::kFixed},
      {"a sequence area that looks like a free comment", "*>0001 COPY A.\n", SourceFormat::kFixed},
      {"a letter in column 7 after junk", "X * X COPY A.\nCR-123XCOPY A.\n", SourceFormat::kFree},
      {"NUL bytes in the sequence area",
       std::string(6, '\0') + " COPY A.\n" + std::string(7, '\0') + "COPY B.\n",
       SourceFormat::kFixed},
      {"bytes past ASCII", "\xC3\xA9\xC3\xA9\xC3\xA9 COPY A.\n", SourceFormat::kFixed},
      {"free lines after a directive",
       fixed("DATA DIVISION.") + fixed(">>SOURCE FREE") + "COPY A.\n", SourceFormat::kFixed},
      {"free lines after $SET", "      $SET SOURCEFORMAT\"FREE\"\nCOPY A.\n", SourceFormat::kFixed},
      {"a free directive line first", ">>SOURCE FORMAT FREE\nCOPY A.\n", SourceFormat::kFree},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_format(c.head), c.format) << c.what;
}

// Every line of the head tells: a free line after a long banner of lines
// that fit both forms.
TEST(DetectFormatTest, LooksAtEveryLineOfTheHead) {
  // Forty rounds give 80 lines without evidence for free form: "*> ***" is six characters long and
  // has no column 7, and the other line has its asterisk, a valid indicator, in column 7. Only the
  // line added afterwards, with an F in column 7, may tip the choice.
  std::string banner;
  for (int i = 0; i < 40; ++i) banner += "*> ***\n      *> note\n";
  EXPECT_EQ(detect_format(banner), SourceFormat::kFixed);
  EXPECT_EQ(detect_format(banner + "IDENTIFICATION DIVISION.\n"), SourceFormat::kFree);
}

// Several cases sit right at a limit. In variable form, COPY and 239 spaces put the name in column
// 251, one past the last column read, so the COPY is left without a name. In free form, 253 spaces
// put COPY in columns 254 to 257; the line is cut after 256, no COPY word remains, and just the
// second line is reported.
TEST(SourceFormsTest, EachFormReadsItsProgramText) {
  // Through fixed() this fills columns 8 to 77, so the line runs past column 72.
  const std::string long_text(70, 'X');
  struct Case {
    const char* what;
    SourceFormat format;
    std::string source;
    const char* expected;
  } cases[] = {
      {"fixed: a name past column 72 is not seen", SourceFormat::kFixed,
       fixed("COPY" + std::string(62, ' ') + "ABC."), "-(next)@1"},
      {"variable: the same name is read", SourceFormat::kVariable,
       fixed("COPY" + std::string(62, ' ') + "ABC."), "ABC@1"},
      {"variable: COPY past column 72", SourceFormat::kVariable,
       fixed(long_text) + fixed(std::string(70, ' ') + "COPY ABC."), "ABC@2"},
      {"variable: a comment line", SourceFormat::kVariable, fixed("COPY ABC.", '*'), ""},
      {"variable: a slash in column 7 then COPY", SourceFormat::kVariable, fixed(" COPY ABC.", '/'),
       "ABC@1"},
      {"variable: text past column 250 is not read", SourceFormat::kVariable,
       fixed("COPY" + std::string(239, ' ') + "ABC."), "-(next)@1"},
      {"variable: the sequence area is not text", SourceFormat::kVariable, "COPY ABC.\n", ""},
      {"free: COPY in column 1", SourceFormat::kFree, "COPY ABC.\n", "ABC@1"},
      {"free: COPY in column 60", SourceFormat::kFree, std::string(59, ' ') + "COPY ABC.\n",
       "ABC@1"},
      {"free: COPY in column 200", SourceFormat::kFree, std::string(199, ' ') + "COPY ABC.\n",
       "ABC@1"},
      {"free: past column 256 nothing is read", SourceFormat::kFree,
       std::string(253, ' ') + "COPY ABC.\nCOPY DEF.\n", "DEF@2"},
      {"free: a sequence number is a word", SourceFormat::kFree, fixed("COPY ABC."), ""},
      {"free: a comment line", SourceFormat::kFree, "  *> COPY ABC.\nCOPY DEF.\n", "DEF@2"},
      {"free: a comment after the name", SourceFormat::kFree, "COPY ABC *> COPY DEF.\n", "ABC@1"},
      {"free: a comment right after COPY", SourceFormat::kFree, "COPY*> ABC.\n", "-(next)@1"},
      {"free: *> inside a literal", SourceFormat::kFree, "COPY \"A*>B\".\n", "A*>B@1"},
      {"free: *> inside an apostrophe literal", SourceFormat::kFree, "COPY 'A*>B' *> note\n",
       "A*>B@1"},
      {"free: a literal path loses its directories", SourceFormat::kFree,
       "COPY \"copy/dd-players.cpy\".\n", "dd-players@1"},
      {"free: a backslash path too", SourceFormat::kFree, "COPY 'lib\\sub\\REC.CPY'.\n", "REC@1"},
      {"free: a word keeps its slash", SourceFormat::kFree, "COPY copy/rec.\n", "copy/rec@1"},
      {"free: COPY after other words", SourceFormat::kFree, "01 A. COPY ABC.\n", ""},
      {"free: a tab before COPY", SourceFormat::kFree, "\t\tCOPY ABC.\n", "ABC@1"},
      {"free: CR LF and no last line end", SourceFormat::kFree, "COPY ABC.\r\nCOPY DEF.",
       "ABC@1, DEF@2"},
      {"free: the library and REPLACING", SourceFormat::kFree,
       "COPY ABC IN LIB REPLACING ==A== BY ==B==.\n", "ABC@1 of LIB replacing"},
      {"free: lower case does not count", SourceFormat::kFree, "copy abc.\n", "-ABC@1"},
  };
  for (const Case& c : cases) {
    // Each case runs twice, in one large piece and in pieces of three bytes. The short pieces
    // split words, literals and the *> mark between reads, and the result must not depend on that.
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{3}}) {
      EXPECT_EQ(scan(c.source, rules_for(c.format), chunk).statements, c.expected)
          << c.what << ", chunk " << chunk;
    }
  }
}

// In every form a program is searched from its DATA DIVISION header on;
// what comes before it counts only in any case, for the note.
TEST(SourceFormsTest, ProgramsAreSearchedFromTheDataDivision) {
  for (SourceFormat format : {SourceFormat::kFree, SourceFormat::kVariable}) {
    const std::string source =
        format == SourceFormat::kFree
            ? lines({"COPY EARLY.", "  data division.", "COPY LATE.", "DATA DIVISION.", "COPY ON."})
            : fixed("COPY EARLY.") + fixed("data division.") + fixed("COPY LATE.") +
                  fixed("DATA DIVISION.") + fixed("COPY ON.");
    EXPECT_EQ(scan(source, rules_for(format, false, false)).statements, "-LATE@3, ON@5")
        << static_cast<int>(format);
    ScanRules any_case = rules_for(format, false, false);
    any_case.any_case = true;
    EXPECT_EQ(scan(source, any_case).statements, "LATE@3, ON@5") << static_cast<int>(format);
  }
}

// A switch is visible because the next COPY can be read in one form only. After "free to fixed",
// "COPY DEF." from column 1 loses its first six characters to the sequence area and is no COPY any
// more. The other way round, a line from fixed() read as free begins with the word 000100, so its
// COPY isn't first and doesn't count. For variable form the COPY stands in column 78, beyond the
// reach of fixed form.
TEST(SourceFormsTest, DirectivesSwitchTheFormFromTheNextLine) {
  struct Case {
    const char* what;
    SourceFormat format;
    std::string source;
    const char* expected;
  } cases[] = {
      {">>SOURCE FORMAT IS FREE in column 8", SourceFormat::kFixed,
       fixed(">>SOURCE FORMAT IS FREE") + "COPY ABC.\n", "ABC@2"},
      {">>source free in small letters", SourceFormat::kFixed,
       fixed("  >>source free") + "COPY ABC.\n", "ABC@2"},
      {">>SOURCE in column 7", SourceFormat::kFixed, "      >>SOURCE FREE\nCOPY ABC.\n", "ABC@2"},
      {"$SET SOURCEFORMAT\"FREE\"", SourceFormat::kFixed,
       "      $SET SOURCEFORMAT\"FREE\"\nCOPY ABC.\n", "ABC@2"},
      {"$SET SOURCEFORMAT(FREE)", SourceFormat::kFixed,
       "      $SET SOURCEFORMAT(FREE)\nCOPY ABC.\n", "ABC@2"},
      {"$set sourceformat \"variable\"", SourceFormat::kFixed,
       "      $set sourceformat \"variable\"\n" + fixed(std::string(70, ' ') + "COPY ABC."),
       "ABC@2"},
      {"$SET in column 8 of fixed form, as a compiler takes it", SourceFormat::kFixed,
       fixed("$SET SOURCEFORMAT\"FREE\"") + "COPY ABC.\n", "ABC@2"},
      {"$SET with other options first", SourceFormat::kFixed,
       fixed("    $SET NOTRUNC SOURCEFORMAT'FREE'") + "COPY ABC.\n", "ABC@2"},
      {">> SOURCE with a space after >>", SourceFormat::kFixed,
       fixed(">> SOURCE FORMAT IS FREE") + "COPY ABC.\n", "ABC@2"},
      {">> SOURCE in column 7 with a space", SourceFormat::kFixed,
       "      >> source free\nCOPY ABC.\n", "ABC@2"},
      {">> SOURCE in free form, indented", SourceFormat::kFree,
       "    >> SOURCE IS FIXED\n" + fixed("COPY ABC."), "ABC@2"},
      {">>SOURCE without FORMAT or IS", SourceFormat::kFree,
       ">>SOURCE FIXED\n" + fixed("COPY ABC."), "ABC@2"},
      {"a word after >> that is no directive", SourceFormat::kFixed,
       fixed(">>D DISPLAY X") + fixed("COPY ABC."), "ABC@2"},
      {"free to fixed", SourceFormat::kFree,
       "COPY ABC.\n   >>SOURCE FORMAT FIXED\nCOPY DEF.\n" + fixed("COPY GHI."), "ABC@1, GHI@4"},
      {"$SET in free form", SourceFormat::kFree,
       "$SET SOURCEFORMAT \"FIXED\"\nCOPY DEF.\n" + fixed("COPY GHI."), "GHI@3"},
      {"free to variable", SourceFormat::kFree,
       ">>SOURCE VARIABLE\n" + fixed(std::string(70, ' ') + "COPY ABC."), "ABC@2"},
      {"the directive line itself is read in the old form", SourceFormat::kFixed,
       fixed(">>SOURCE FREE") + fixed("COPY ABC."), ""},
      {"back and forth", SourceFormat::kFixed,
       fixed(">>SOURCE FREE") + "COPY A.\n>>SOURCE FIXED\n" + fixed("COPY B.") +
           fixed(">>SOURCE FREE") + "COPY C.\n",
       "A@2, B@4, C@6"},
      {"a directive on a comment line does nothing", SourceFormat::kFixed,
       fixed(">>SOURCE FREE", '*') + fixed("COPY ABC."), "ABC@2"},
      {"an unknown form does nothing", SourceFormat::kFixed,
       fixed(">>SOURCE LOOSE") + fixed("COPY ABC."), "ABC@2"},
  };
  for (const Case& c : cases) {
    // Pieces of two bytes also cut the directives apart: fixed() puts >> at offsets 7 and 8, which
    // fall into different pieces.
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{2}}) {
      EXPECT_EQ(scan(c.source, rules_for(c.format), chunk).statements, c.expected)
          << c.what << ", chunk " << chunk;
    }
  }
}

// Each file starts in the form the rules give it, whatever the file before
// switched to; so does a copy member, whose own directives hold inside it.
TEST(SourceFormsTest, EachFileStartsInTheFormOfTheRules) {
  // The member ends in free form, having switched itself on its first line. If that form lasted
  // into the next scan, the sequence number of "COPY NEXT." would be read as its first word and
  // NEXT would be missing.
  const std::string member = fixed(">>SOURCE FREE") + "COPY INNER.\n";
  EXPECT_EQ(scan(member, rules_for(SourceFormat::kFixed)).statements, "INNER@2");
  EXPECT_EQ(scan(fixed("COPY NEXT."), rules_for(SourceFormat::kFixed)).statements, "NEXT@1");
}

// Without the rule for directives a directive is an ordinary line.
TEST(SourceFormsTest, DirectivesNeedTheirRule) {
  ScanRules rules = rules_for(SourceFormat::kFixed);
  // The same two lines give nothing when directives are on, because the second is then read as
  // free form. Here the form stays fixed and ABC is found.
  rules.directives = false;
  EXPECT_EQ(scan(fixed(">>SOURCE FREE") + fixed("COPY ABC."), rules).statements, "ABC@2");
}

TEST(SourceFormsTest, AutoChoosesTheFormOfEachFile) {
  ScanRules rules = rules_for(SourceFormat::kAuto);
  // Column 7 is blank or an asterisk on these three lines, so fixed form is chosen. The asterisk
  // then makes the third line a comment and DEF isn't reported.
  EXPECT_EQ(scan(fixed("DATA DIVISION.") + fixed("COPY ABC.") + fixed("COPY  DEF.", '*'), rules)
                .statements,
            "ABC@2");
  // The first line decides: "*> a free program" has an r in column 7. Once free form is chosen,
  // the COPY in column 5 and the one in column 1 are both read.
  EXPECT_EQ(
      scan(lines({"*> a free program", "DATA DIVISION.", "    COPY ABC.", "COPY DEF."}), rules)
          .statements,
      "ABC@3, DEF@4");
  // Read in pieces smaller than the lines looked at.
  EXPECT_EQ(scan(lines({"IDENTIFICATION DIVISION.", "    COPY ABC."}), rules, 1).statements,
            "ABC@2");
}

// With the statements rule a COPY is followed until it ends, and it is reported under the line of
// the COPY word, wherever its name stands. The pseudo-text cases check that a COPY between two ==
// marks isn't reported as a statement, and that the scan finds its way back to ordinary lines,
// which the DEF after it proves.
TEST(StatementsTest, ACopyStatementRunsOverSeveralLines) {
  struct Case {
    const char* what;
    SourceFormat format;
    std::string source;
    const char* expected;
  } cases[] = {
      {"the name on the next line", SourceFormat::kFixed, fixed("COPY") + fixed("    ABC."),
       "ABC@1"},
      {"comment and blank lines between", SourceFormat::kFixed,
       fixed("COPY") + fixed("A NOTE", '*') + "\n" + fixed("") + fixed("ABC."), "ABC@1"},
      {"free: the name past a comment line", SourceFormat::kFree,
       "COPY\n  *> the member\n\n    ABC.\nCOPY DEF.\n", "ABC@1, DEF@5"},
      {"the name past column 72 is on the next line", SourceFormat::kFixed,
       fixed("COPY" + std::string(62, ' ') + "XYZ") + fixed("ABC."), "ABC@1"},
      {"COPY and a period name no member", SourceFormat::kFixed, fixed("COPY.") + fixed("ABC."),
       "-(none)@1"},
      {"the end of the file names no member", SourceFormat::kFree, "COPY\n", "-(none)@1"},
      {"the library on the next line", SourceFormat::kFree, "COPY ABC\n   OF LIB.\n",
       "ABC@1 of LIB"},
      {"OF at the end of the line", SourceFormat::kFree, "COPY ABC OF\n   LIB.\n", "ABC@1 of LIB"},
      {"a statement without its period ends at the next COPY", SourceFormat::kFree,
       "COPY ABC\nCOPY DEF.\n", "ABC@1, DEF@2"},
      {"the next line after the name is not part of it", SourceFormat::kFree,
       "COPY ABC\n01 A PIC X.\nCOPY DEF.\n", "ABC@1, DEF@3"},
      {"a quoted name with a period", SourceFormat::kFixed,
       fixed("COPY 'ABC.CPY'.") + fixed("COPY DEF."), "ABC@1, DEF@2"},
      {"a name with its extension", SourceFormat::kFixed,
       fixed("COPY ABC.CPY OF LIB.") + fixed("COPY DEF."), "ABC@1, DEF@2"},
      {"REPLACING over three lines", SourceFormat::kFixed,
       fixed("COPY ABC REPLACING ==OLD-A==") + fixed("    BY ==NEW-A==") +
           fixed("    ==OLD-B== BY ==NEW-B==.") + fixed("COPY DEF."),
       "ABC@1 replacing, DEF@4"},
      {"REPLACING on the next line", SourceFormat::kFree,
       "COPY ABC\n   REPLACING ==A== BY ==B==.\nCOPY DEF.\n", "ABC@1 replacing, DEF@3"},
      {"a COPY line inside pseudo-text", SourceFormat::kFixed,
       fixed("COPY ABC REPLACING ==") + fixed("COPY INSIDE.") + fixed("== BY ==X==.") +
           fixed("COPY DEF."),
       "ABC@1 replacing, DEF@4"},
      {"free: a COPY line inside pseudo-text", SourceFormat::kFree,
       "COPY ABC REPLACING\n  ==01 A.\n    COPY INSIDE.\n  == BY ==X==.\nCOPY DEF.\n",
       "ABC@1 replacing, DEF@5"},
      {"a COPY line inside the pseudo-text of REPLACE", SourceFormat::kFixed,
       fixed("REPLACE ==A== BY ==") + fixed("COPY INSIDE.") + fixed("==.") + fixed("COPY DEF."),
       "DEF@4"},
      {"REPLACE OFF ends at its period", SourceFormat::kFree, "REPLACE OFF.\nCOPY DEF.\n", "DEF@2"},
      {"a period inside pseudo-text does not end it", SourceFormat::kFree,
       "COPY ABC REPLACING ==A. B== BY\n==COPY X.==.\nCOPY DEF.\n", "ABC@1 replacing, DEF@3"},
      {"== inside a literal is no pseudo-text", SourceFormat::kFree,
       "COPY ABC REPLACING 'A==' BY 'B'.\nCOPY DEF.\n", "ABC@1 replacing, DEF@2"},
      {"pseudo-text in a comment line is passed over", SourceFormat::kFixed,
       fixed("COPY ABC REPLACING ==A== BY ==B==.") + fixed("==", '*') + fixed("COPY DEF."),
       "ABC@1 replacing, DEF@3"},
  };
  for (const Case& c : cases) {
    // Pieces of four bytes can part the two characters of a == mark. In "COPY ABC REPLACING =="
    // they stand at offsets 19 and 20, the end of one piece and the start of the next.
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{4}}) {
      EXPECT_EQ(scan(c.source, rules_for(c.format, true), chunk).statements, c.expected)
          << c.what << ", chunk " << chunk;
    }
  }
}

// Without the rule for statements each line stands alone, as the fixed form
// has always been read: a COPY without its name is left out, never a
// column without a name.
TEST(StatementsTest, WithoutTheRuleALineStandsAlone) {
  // The COPY is reported at once as having its name on the next line, and that line, read by
  // itself, is no COPY. With the rule on, the same source gives ABC@1.
  EXPECT_EQ(scan(fixed("COPY") + fixed("ABC."), rules_for(SourceFormat::kFixed)).statements,
            "-(next)@1");
  // Three ways to name nothing: a period right after COPY, a period after spaces, and an empty
  // literal. Something follows the word each time, so these are "(none)" and not "(next)".
  EXPECT_EQ(
      scan(fixed("COPY.") + fixed("COPY  .") + fixed("COPY ''."), rules_for(SourceFormat::kFixed))
          .statements,
      "-(none)@1, -(none)@2, -(none)@3");
  // Pseudo-text isn't followed from line to line here, so INSIDE counts as a member of its own,
  // whereas the statements rule would hide it.
  EXPECT_EQ(scan(fixed("COPY ABC REPLACING ==") + fixed("COPY INSIDE.") + fixed("== BY ==X=="),
                 rules_for(SourceFormat::kFixed))
                .statements,
            "ABC@1 replacing, INSIDE@2");
}

// A statement that does not count is followed over its lines as well, and
// still noted with its name from the later line.
TEST(StatementsTest, AStatementThatDoesNotCountIsFollowedToo) {
  ScanRules rules = rules_for(SourceFormat::kFree, true, false);
  EXPECT_EQ(
      scan("DATA DIVISION.\ncopy\n  abc.\nCOPY REPLACING ==\nCOPY X.\n==.\n", rules).statements,
      "-ABC@2, REPLACING@4");
}

// A full member table stops the scan at the statement, also one whose name
// stood on a later line.
class StoppingSink : public StatementSink {
 public:
  // The member is stored before the room is counted down, so the one that fills the table is kept
  // too. With room 2 the first call leaves 1 and returns true, the second leaves 0 and returns
  // false.
  bool member(const Statement& statement) override {
    names += std::string(without_trailing_spaces(statement.member)) + " ";
    return --room > 0;
  }
  // Notes take up no room and can't stop the scan.
  void uncounted(Uncounted, const Statement&) override {}
  int room = 2;
  std::string names;
};

TEST(StatementsTest, AFullTableStopsTheScan) {
  const std::string source = "COPY A.\nCOPY\n  B.\nCOPY C.\n";
  // The helper scan() can't be used here, since its TextSink returns true for each member and
  // never stops.
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource input(source);
  StoppingSink sink;
  ScanOutcome outcome = scan_file(*reader, input, rules_for(SourceFormat::kFree, true), sink);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(sink.names, "A B ");
}

// The free-form scan written the plain way: every line cut from the bytes
// by hand, its comment cut off, split whole and classified, with the look-back
// of INCLUDE over comment and blank lines.
std::string plain_free_scan(std::string_view bytes, const ScanRules& rules) {
  auto capitals = [](std::string_view name) { return in_ascii_capitals(name); };
  std::vector<std::string> source_lines;
  {
    // 0x1A ends the source, and what follows it is dropped. Without one, find gives npos and
    // substr keeps the whole view.
    bytes = bytes.substr(0, bytes.find('\x1A'));
    std::string line;
    // Tells whether the unfinished line has had a byte. It separates a last line without a line
    // end, which counts, from the nothing after a final line end, which must not become an extra
    // empty line.
    bool any = false;
    for (char c : bytes) {
      // Dropped wherever it stands, so CR LF and LF give the same lines. It doesn't set `any`
      // either: a lone CR at the end makes no line.
      if (c == '\r') continue;
      if (c == '\n') {
        // The cut comes after tabs have been widened, so the limit of 256 is in columns and not in
        // bytes.
        source_lines.push_back(line.substr(0, kLongLineWidth));
        line.clear();
        any = false;
        continue;
      }
      any = true;
      if (c == '\t') {
        // Fills up to the next multiple of eight, by at least one space: a line of 3 characters
        // gets 5 more, a line of 8 gets 8 more and reaches 16.
        line.append(8 - line.size() % 8, ' ');
      } else {
        line.push_back(c);
      }
    }
    if (any) source_lines.push_back(line.substr(0, kLongLineWidth));
  }
  std::string text;
  auto add = [&](const std::string& item) {
    if (!text.empty()) text += ", ";
    text += item;
  };
  // Two switches for two outcomes: the first lets statements count, the second lets those that
  // don't count be noted. The second is on whenever the first is.
  bool scan_on = rules.from_first_line;
  bool scan_on_any_case = rules.from_first_line;
  // What the look-back of INCLUDE finds before it: 0 for no EXEC SQL, 1 for one in capitals, 2 for
  // one in another case.
  int exec_sql_before = 0;
  std::uint32_t line_no = 0;
  // Taken by value because the line is shortened below once its comment is found.
  for (std::string line : source_lines) {
    // Counted before the loop can skip the line, so comment lines keep their place in the
    // numbering.
    ++line_no;
    // The comment: *> outside a literal.
    char quote = 0;
    std::size_t end = line.size();
    // `quote` holds the very character that opened the literal, so an apostrophe inside double
    // quotes doesn't close it. An unclosed literal runs to the end of its line and hides a *>
    // there, but not on the next line, since the state starts anew.
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (quote != 0) {
        if (line[i] == quote) quote = 0;
      } else if (line[i] == '"' || line[i] == '\'') {
        quote = line[i];
      } else if (line.compare(i, 2, "*>") == 0) {
        end = i;
        break;
      }
    }
    // `end` is below the length only if a *> was found, which keeps blank lines out. The line is a
    // comment line when that mark is its first character other than a space.
    const bool comment_line =
        end < line.size() && line.find_first_not_of(' ') == static_cast<std::size_t>(end);
    // Leaves exec_sql_before as it was, so a comment line between EXEC SQL and its INCLUDE doesn't
    // part them.
    if (comment_line) continue;
    line.resize(end);
    WordSlots slots;
    // Must follow the cut above, so that no word comes from the comment. The pointer differences
    // further down rely on the words pointing into `line`, so it must not change from here on.
    split_area_words(line.data(), line.size(), false, slots, kLongLineWidth);
    const LineClass kind = classify_words(slots);
    // Saved first, because the INCLUDE line itself resets the state just below, before the switch
    // asks for it.
    const int before = exec_sql_before;
    const bool blank = line.find_first_not_of(' ') == std::string::npos;
    // An EXEC SQL line sets the state and a blank line leaves it alone; other lines clear it, so
    // an INCLUDE after ordinary code finds 0.
    if (kind.kind == LineKind::kExecSql) {
      exec_sql_before = kind.capitals ? 1 : 2;
    } else if (kind.kind != LineKind::kOther || !blank) {
      exec_sql_before = 0;
    }
    bool in_case = kind.capitals || rules.any_case;
    // Stays 0 for a line that names no member, and such a line is skipped after the switch.
    // Otherwise the slot before it holds the keyword, which the code for a missing name relies on.
    std::size_t name_slot = 0;
    bool sql = true;
    switch (kind.kind) {
      case LineKind::kDataDivision:
        // A header in small letters opens the notes but starts the counting only under any_case.
        if (in_case) scan_on = true;
        scan_on_any_case = true;
        break;
      case LineKind::kCopy:
        name_slot = 3;
        sql = false;
        break;
      case LineKind::kExecSqlInclude:
        name_slot = 5;
        break;
      case LineKind::kInclude:
        // An INCLUDE that doesn't follow EXEC SQL leaves name_slot at 0 and is ignored altogether.
        if (before == 0) break;
        name_slot = 3;
        // Both lines of the statement must be in capitals. After "exec sql" the state is 2, so
        // "INCLUDE DCLTAB" is merely noted unless any_case is on.
        in_case = in_case && (before == 1 || rules.any_case);
        break;
      default:
        break;
    }
    if (name_slot == 0) continue;
    // The sql_include rule bears on SQL statements alone; a COPY passes whatever it says.
    const bool counts_sql = !sql || rules.sql_include;
    std::string_view word = slots.whole_word(name_slot);
    if (!counts_sql || !in_case || !scan_on) {
      // Before a DATA DIVISION header of either case the statement is dropped without a note,
      // unless the rules start from the first line.
      if (scan_on_any_case) {
        add("-" + capitals(extract_whole_member_name(word)) + "@" + std::to_string(line_no));
      }
      continue;
    }
    std::string name = rules.whole_names
                           ? std::string(extract_whole_member_name(word))
                           : std::string(trimmed(extract_member_name(slots.slot(name_slot))));
    if (!word.empty() && (word[0] == '"' || word[0] == '\'')) {
      name = std::string(without_directories(name));
      // Kept whole, a closed literal names its member as a file name does.
      LiteralBuffer buffer;
      // The literal is sought from its opening quote to the end of the line, not just within the
      // word. `buffer` has to live as long as `literal` is in use; the name is copied into a
      // string before both go.
      const std::string_view literal = literal_text(
          literal_span(std::string_view(word.data(), line.data() + line.size() - word.data())),
          buffer);
      // When no literal text comes back, the name worked out above stands.
      if (rules.whole_names && !literal.empty()) name = std::string(literal_member_name(literal));
    }
    if (name.empty()) {
      // Left out: a COPY with nothing after it may have its name on the
      // next line.
      const std::string_view keyword = slots.whole_word(name_slot - 1);
      const std::size_t after =
          static_cast<std::size_t>(keyword.data() - line.data()) + keyword.size();
      // Looks at what is left behind the keyword. "COPY*> NAME" was cut to "COPY", so nothing
      // follows and the name may be on the next line; in "COPY." the period follows, so there is
      // none.
      const bool next =
          kind.kind == LineKind::kCopy && line.find_first_not_of(' ', after) == std::string::npos;
      add(std::string(next ? "-(next)" : "-(none)") + "@" + std::to_string(line_no));
      continue;
    }
    if (rules.any_case) name = capitals(name);
    add(name + "@" + std::to_string(line_no));
  }
  return text;
}

// Free-form lines as they are written, with the near misses that matter:
// indentation of every depth, comments in and out of literals, SQL
// statements over two lines, long lines, tabs, CR LF and now and then 0x1A.
std::string random_free_source(std::mt19937& random, std::size_t count) {
  // EXEC SQL and INCLUDE are separate entries, so that chance puts them on neighbouring lines, or
  // apart with blank, comment or code lines between them.
  const char* texts[] = {"DATA DIVISION.",
                         "data division.",
                         "COPY ABC.",
                         "copy Abc.",
                         "COPY 'QUOTED.CPY'.",
                         "COPY \"dir/sub/PATH-NAME.cpy\".",
                         "COPY \"A*>B\".",
                         "COPY XYZ *> COPY NOT-THIS.",
                         "*> COPY COMMENTED.",
                         "COPY",
                         "COPY*> NAME",
                         "COPYX ABC.",
                         "EXEC SQL",
                         "exec sql",
                         "EXEC SQL INCLUDE SQLCA END-EXEC.",
                         "INCLUDE DCLTAB",
                         "MOVE 'COPY' TO A.",
                         ">>SOURCE FORMAT IS FREE",
                         "REPLACE ==A== BY ==B==.",
                         "COPY A-NAME-OF-MORE-THAN-THIRTY-TWO-CHARACTERS-IN-ALL.",
                         "",
                         "     "};
  std::string source;
  for (std::size_t i = 0; i < count; ++i) {
    // A quarter of the lines are indented by up to 249 columns, which brings the cut at 256 into
    // play. With 249 spaces "COPY ABC." starts in column 250 and is read as "COPY AB". The others
    // are indented by 0 to 11.
    std::string line(random() % 4 == 0 ? random() % 250 : random() % 12, ' ');
    line += texts[random() % std::size(texts)];
    // One draw picks at most one oddity, each on about one line in thirty. The position for an
    // insertion is taken modulo the length plus one, so it may be the very end and an empty line
    // is no division by zero.
    unsigned shape = random() % 30;
    if (shape == 0) line.insert(random() % (line.size() + 1), "\t");
    if (shape == 1) line.append(300, 'X');
    if (shape == 2) line += '\r';
    // Uses the form with a count and a character, because "\0" passed as a C string would insert
    // nothing.
    if (shape == 3) line.insert(random() % (line.size() + 1), 1, '\0');
    source += line;
    source += '\n';
  }
  if (random() % 10 == 0) source.insert(random() % (source.size() + 1), 1, '\x1A');
  // Usually takes off the last line end, so that the final line has to be read without one.
  if (random() % 4 == 0 && !source.empty()) source.pop_back();
  return source;
}

// The free-form scan with its plain path must give what the plain scan
// gives, under every set of rules, on files read in pieces of every size
// and larger than the reader's buffer.
TEST(SourceFormsRandomTest, FreeFormAgreesWithThePlainScan) {
  // A fixed seed, with plain remainders instead of library distributions, gives the same sources
  // on each run, so a failing round can be repeated.
  std::mt19937 random(24);
  std::size_t counted = 0;
  for (int round = 0; round < 400; ++round) {
    // Rounds 0, 50 and so on up to 350, eight in all, take 3000 lines; the rest take 0 to 79, the
    // empty source among them.
    const std::string source = random_free_source(random, round % 50 == 0 ? 3000 : random() % 80);
    ScanRules rules = rules_for(SourceFormat::kFree);
    // The plain scan knows no directives, and its sources do contain a >>SOURCE line. Statements
    // over several lines stay off for the same reason, by the default of rules_for.
    rules.directives = false;
    rules.from_first_line = random() % 3 != 0;
    rules.any_case = random() % 2 == 0;
    rules.sql_include = random() % 2 == 0;
    rules.whole_names = random() % 2 == 0;
    const std::size_t chunk = random() % 2 == 0 ? 1 + random() % 300 : std::size_t{1} << 20;
    const std::string expected = plain_free_scan(source, rules);
    // Stops at the first round that differs. The round and the piece size in the message are
    // enough to find it again.
    ASSERT_EQ(scan(source, rules, chunk).statements, expected)
        << "round " << round << ", chunk " << chunk;
    counted += expected.size();
  }
  // Adds up the length of the expected texts, so that the test can't pass by comparing empty
  // results with each other.
  EXPECT_GT(counted, 5000u);
}

}  // namespace
}  // namespace mbrgrid
