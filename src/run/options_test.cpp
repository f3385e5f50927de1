/*
 * Checks how read_arguments() turns a list of arguments into an Options value or an error message.
 * Most cases are rows of a table: the arguments go in, summary() flattens the result into one
 * line, and that line or the message is compared whole with the expected text. The plain tests
 * after the tables ask what one line cannot show: the questions Options answers about itself, the
 * lookup of long names in a small table made for it, and the option table itself. Those that walk
 * option_table() take their expectations from it, so they follow when an option is added.
 */
#include "run/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace mbrgrid {
namespace {

// The options read, in a short form: the words in brackets, then each option
// that is set.
std::string summary(const Options& options) {
  // The parts come in the order of the code below, not that of the command line: "--q --j=2 --me
  // M" reads as "[] member=M jobs=2 quiet". Expected texts must follow this order, and an option
  // left at its default adds nothing.
  std::string text = "[";
  for (std::size_t i = 0; i < options.words.size(); ++i) {
    if (i > 0) text += "|";
    text += options.words[i];
  }
  text += "]";
  if (options.help) text += " help";
  if (options.version) text += " version";
  if (options.any_case) text += " any-case";
  if (options.sql_include) text += " sql-include";
  if (options.no_limits) text += " no-limits";
  if (options.output) text += " o=" + *options.output;
  if (options.format != nullptr) text += " format=" + std::string(options.format->name);
  for (const std::string& member : options.members) text += " member=" + member;
  if (options.jobs != 0) text += " jobs=" + std::to_string(options.jobs);
  for (const std::string& pattern : options.more_program_patterns) text += " programs=" + pattern;
  for (const CopyPattern& pattern : options.more_copy_patterns) {
    text += pattern.library.empty() ? " copy=" + pattern.pattern
                                    : " library=" + pattern.library + "=" + pattern.pattern;
  }
  for (const std::string& pattern : options.exclude_patterns) text += " exclude=" + pattern;
  for (const std::string& pattern : options.system_members) text += " system=" + pattern;
  if (options.quiet) text += " quiet";
  if (options.make_target) text += " make-target=" + *options.make_target;
  if (options.cache) text += " cache=" + *options.cache;
  if (options.modern) text += " modern";
  if (options.source_format) {
    // Indexed by the enumerator's value, so SourceFormat has to number fixed, variable, free and
    // auto from 0 in this order; a new enumerator needs its name here too. The names are spelled
    // out rather than taken from source_format_name(), which keeps the check independent of it.
    const char* names[] = {"fixed", "variable", "free", "auto"};
    text += std::string(" source-format=") + names[static_cast<int>(*options.source_format)];
  }
  for (const std::string& path : options.changed) text += " changed=" + path;
  for (const std::string& list : options.changed_from) text += " changed-from=" + list;
  return text;
}

struct ParseCase {
  // Without the program name, which read_arguments() does not expect.
  std::vector<std::string> arguments;
  std::string expected;  // the summary, or "error: " and the message
};

// A case as the test list and a failure show it: its arguments.
std::string arguments_text(const ParseCase& c) {
  // The arguments are joined by single spaces, so their borders are lost: {"A B"} and {"A", "B"}
  // give the same text. That is enough for a label, but nothing should be compared by it.
  std::string text;
  for (const std::string& argument : c.arguments) text += (text.empty() ? "" : " ") + argument;
  return text;
}
// GoogleTest finds this function by its name and the type of its argument and calls it to show a
// parameter; it has to stay in the namespace of ParseCase.
void PrintTo(const ParseCase& c, std::ostream* out) {
  if (c.arguments.empty()) {
    *out << "no arguments";
    return;
  }
  *out << "arguments:";
  for (char ch : " " + arguments_text(c)) {
    // Control characters are written as hex, a tab as \x9, to keep the line in one piece. The cast
    // matters where char is signed: the byte 0xc3 of a UTF-8 letter would be negative there and
    // pass for a control character. std::dec puts the stream back to decimal for what is printed
    // next.
    if (static_cast<unsigned char>(ch) < 0x20) {
      *out << "\\x" << std::hex << static_cast<int>(ch) << std::dec;
    } else {
      *out << ch;
    }
  }
}
// GoogleTest needs distinct names within one instantiation. Joined arguments alone cannot promise
// that, so the index of the case is handed over as well.
std::string parse_case_name(const testing::TestParamInfo<ParseCase>& info) {
  return case_name(info.index, arguments_text(info.param));
}

// One fixture and one test body serve the four tables below, Words, Options, Habits and Errors; a
// new case is a new row in one of them.
class ReadArgumentsTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ReadArgumentsTest, ReadsTheCommandLine) {
  Options options;
  std::string error;
  bool ok = read_arguments(GetParam().arguments, &options, &error);
  // After a failure only the message counts and the options are not looked at. An expected text
  // beginning with "error: " thus also demands that the call returned false.
  EXPECT_EQ(ok ? summary(options) : "error: " + error, GetParam().expected);
}

// Which arguments become words, and that they arrive unchanged. In {"A", "--", "--"} the first
// "--" ends the options and is dropped, while the second comes after it and is kept as a word,
// hence "[A|--]". "/?" does not begin with "-", so it is a word as well.
INSTANTIATE_TEST_SUITE_P(
    Words, ReadArgumentsTest,
    testing::Values(
        ParseCase{{}, "[]"}, ParseCase{{"src/*.cbl", "cpy/*.cpy"}, "[src/*.cbl|cpy/*.cpy]"},
        // Each argument is one word, spaces inside kept, leading ones too.
        ParseCase{{"my progs/*.cbl", "copy/*.cpy"}, "[my progs/*.cbl|copy/*.cpy]"},
        ParseCase{{" L*.CBL", "C*.CPY "}, "[ L*.CBL|C*.CPY ]"},
        // Empty arguments and those of spaces alone are passed over.
        ParseCase{{"", "  ", "A", "", "B"}, "[A|B]"}, ParseCase{{"A\tB", "C"}, "[A\tB|C]"},
        // A third and later word are kept for the note that they are not used.
        ParseCase{{"A", "B", "C", "D"}, "[A|B|C|D]"},
        // A lone "-" is a word, and so is everything after "--".
        ParseCase{{"-", "B"}, "[-|B]"}, ParseCase{{"--", "-o", "--help", "B"}, "[-o|--help|B]"},
        ParseCase{{"A", "--", "--"}, "[A|--]"}, ParseCase{{"/?", "X"}, "[/?|X]"}),
    parse_case_name);

// Each option in its written forms, and what a repeated one leaves behind. --modern also turns on
// any-case, sql-include and no-limits, so its summary shows four entries. In "--library L2==*" the
// name ends at the first "=", which leaves "=*" as the pattern; summary() joins the two with "="
// again and prints L2==*.
INSTANTIATE_TEST_SUITE_P(
    Options, ReadArgumentsTest,
    testing::Values(
        ParseCase{{"--any-case", "A", "--sql-include", "B", "--no-limits"},
                  "[A|B] any-case sql-include no-limits"},
        ParseCase{{"A", "--modern", "B"}, "[A|B] any-case sql-include no-limits modern"},
        // The last --source-format counts.
        ParseCase{{"--source-format", "free", "--source-format=variable", "A"},
                  "[A] source-format=variable"},
        ParseCase{{"--source-format=auto", "A"}, "[A] source-format=auto"},
        ParseCase{{"-h"}, "[] help"}, ParseCase{{"A", "--help", "--version"}, "[A] help version"},
        // A value is the next argument whatever it holds, or what follows
        // "=", or what follows a short option's letter.
        ParseCase{{"-o", "-x", "A", "B"}, "[A|B] o=-x"},
        ParseCase{{"-o", "-", "A", "B"}, "[A|B] o=-"},
        ParseCase{{"-oout/m.csv", "A"}, "[A] o=out/m.csv"},
        ParseCase{{"--output=my m.csv", "A"}, "[A] o=my m.csv"},
        ParseCase{{"--output", "x=y", "A"}, "[A] o=x=y"},
        // The last -o and the last --format count; --member adds up.
        ParseCase{{"-o", "a", "--output=b", "A"}, "[A] o=b"},
        ParseCase{{"--format", "make", "--format=pairs", "A"}, "[A] format=pairs"},
        ParseCase{{"--format=csv", "--format", "html", "A"}, "[A] format=html"},
        ParseCase{{"--format=json", "A"}, "[A] format=json"},
        ParseCase{{"--format", "dot", "A"}, "[A] format=dot"},
        ParseCase{{"--member", "AB", "--member=CD", "A"}, "[A] member=AB member=CD"},
        ParseCase{{"--jobs", "4", "--jobs=12", "A"}, "[A] jobs=12"},
        // --programs and --copy gather their patterns in the order given,
        // wherever they stand among the words.
        ParseCase{{"--copy", "b/**/*.cpy", "A", "--copy=c/*.cpy", "B", "-q"},
                  "[A|B] copy=b/**/*.cpy copy=c/*.cpy quiet"},
        ParseCase{{"--programs=x/*.cbl", "A", "--programs", "-y/*.cbl", "--quiet"},
                  "[A] programs=x/*.cbl programs=-y/*.cbl quiet"},
        // --library passes stand among the --copy ones in the order
        // given; the first "=" ends the name, which goes to capitals.
        ParseCase{{"--copy", "a/*", "--library", "lib2=b/*=x", "A", "--copy=c/*"},
                  "[A] copy=a/* library=LIB2=b/*=x copy=c/*"},
        ParseCase{{"--library=Lib 1=l1/*.cpy", "--library", "L2==*"},
                  "[] library=LIB 1=l1/*.cpy library=L2==*"},
        ParseCase{{"--system", "DFH*", "--system=sqlca", "A"}, "[A] system=DFH* system=sqlca"},
        ParseCase{{"--make-target", "$(OBJ)/{name}.o", "A"}, "[A] make-target=$(OBJ)/{name}.o"},
        // --changed and --changed-from gather theirs; "-" is a value.
        ParseCase{{"--changed", "cpy/a b.cpy", "A", "--changed=-x", "--changed-from", "-",
                   "--changed-from=l.txt", "--format", "list"},
                  "[A] format=list changed=cpy/a b.cpy changed=-x changed-from=- "
                  "changed-from=l.txt"}),
    parse_case_name);

// getopt's habits: letters bundled, the last of them perhaps taking a value
// (the rest of the argument or the next one); a long name shortened to a
// prefix no other option shares.
INSTANTIATE_TEST_SUITE_P(
    Habits, ReadArgumentsTest,
    testing::Values(ParseCase{{"-qo", "deps.mk", "A"}, "[A] o=deps.mk quiet"},
                    ParseCase{{"-qodeps.mk", "A"}, "[A] o=deps.mk quiet"},
                    ParseCase{{"-qh", "A"}, "[A] help quiet"}, ParseCase{{"-oq", "A"}, "[A] o=q"},
                    ParseCase{{"-j", "4", "A"}, "[A] jobs=4"},
                    ParseCase{{"-j4", "-q"}, "[] jobs=4 quiet"},
                    ParseCase{{"--mod", "A"}, "[A] any-case sql-include no-limits modern"},
                    ParseCase{{"--out=x", "--fo", "make", "A"}, "[A] o=x format=make"},
                    ParseCase{{"--q", "--j=2", "--me", "M"}, "[] member=M jobs=2 quiet"},
                    ParseCase{{"--he", "--vers"}, "[] help version"},
                    ParseCase{{"--", "--mod"}, "[--mod]"}),
    parse_case_name);

// Messages are compared to the letter, so a change of wording in the parser has to be made here
// too. They name a short option as typed but a long one in full: "--out" is reported as --output.
// In "-qjx" the j takes the rest as its value, so x is a bad number and not an unknown letter. The
// letter after "-q" in the UTF-8 case is two bytes long, and the message shows the argument whole
// instead of a single byte. 99999999999 is refused because it does not fit a 32-bit unsigned.
INSTANTIATE_TEST_SUITE_P(
    Errors, ReadArgumentsTest,
    testing::Values(
        ParseCase{{"A", "--bogus"},
                  "error: unknown option --bogus; mbrgrid --help lists the options"},
        ParseCase{{"-x"}, "error: unknown option -x; mbrgrid --help lists the options"},
        // In a bundle, the letter that names no option.
        ParseCase{{"-hx"}, "error: unknown option -x in -hx; mbrgrid --help lists the options"},
        ParseCase{{"-qjx", "A"},
                  "error: --jobs takes a whole number of at least 1, not 'x'; mbrgrid --help "
                  "lists the options"},
        ParseCase{{"-q\xc3\xa9"},
                  "error: unknown option -q\xc3\xa9; mbrgrid --help lists the options"},
        ParseCase{{"A", "-qo"},
                  "error: option -o needs a value (FILE); mbrgrid --help lists the options"},
        // A prefix no option begins with is unknown.
        ParseCase{{"--mo=x"}, "error: unknown option --mo=x; mbrgrid --help lists the options"},
        ParseCase{{"--=x"}, "error: unknown option --=x; mbrgrid --help lists the options"},
        ParseCase{{"--outputs", "x"},
                  "error: unknown option --outputs; mbrgrid --help lists the options"},
        ParseCase{{"--out"},
                  "error: option --output needs a value (FILE); mbrgrid --help lists the "
                  "options"},
        ParseCase{{"--make-target", "{dir}/{name}.o"},
                  "error: --make-target: '{dir}' is none of {path}, {name} and {NAME}; mbrgrid "
                  "--help lists the options"},
        // A flag given a value is no option we know.
        ParseCase{{"--any-case=x"},
                  "error: unknown option --any-case=x; mbrgrid --help lists the options"},
        ParseCase{{"A", "-o"},
                  "error: option -o needs a value (FILE); mbrgrid --help lists the options"},
        ParseCase{{"--output=", "A"},
                  "error: option --output needs a value (FILE); mbrgrid --help lists the options"},
        ParseCase{{"-o", "", "A"},
                  "error: option -o needs a value (FILE); mbrgrid --help lists the options"},
        ParseCase{{"--format", "CSV"},
                  "error: --format takes csv, pairs, make, html, json, dot or list, not 'CSV'; "
                  "mbrgrid --help lists the options"},
        ParseCase{{"--source-format", "FREE"},
                  "error: --source-format takes fixed, variable, free or auto, not 'FREE'; "
                  "mbrgrid --help lists the options"},
        ParseCase{{"--jobs=0"},
                  "error: --jobs takes a whole number of at least 1, not '0'; mbrgrid --help "
                  "lists the options"},
        ParseCase{{"A", "--copy"},
                  "error: option --copy needs a value (PATTERN); mbrgrid --help lists the "
                  "options"},
        ParseCase{{"--quiet=yes"},
                  "error: unknown option --quiet=yes; mbrgrid --help lists the options"},
        ParseCase{{"--jobs", "2x"},
                  "error: --jobs takes a whole number of at least 1, not '2x'; mbrgrid --help "
                  "lists the options"},
        ParseCase{{"--jobs", "-3"},
                  "error: --jobs takes a whole number of at least 1, not '-3'; mbrgrid --help "
                  "lists the options"},
        ParseCase{{"--jobs", "99999999999"},
                  "error: --jobs takes a whole number of at least 1, not '99999999999'; mbrgrid "
                  "--help lists the options"},
        ParseCase{{"--library", "lib2"},
                  "error: --library takes NAME=PATTERN, not 'lib2'; mbrgrid --help lists the "
                  "options"},
        ParseCase{{"--library", "=lib2/*"},
                  "error: --library takes NAME=PATTERN, not '=lib2/*'; mbrgrid --help lists the "
                  "options"},
        ParseCase{{"--library=LIB2="},
                  "error: --library takes NAME=PATTERN, not 'LIB2='; mbrgrid --help lists the "
                  "options"},
        ParseCase{{"--library", "  =x"},
                  "error: --library takes NAME=PATTERN, not '  =x'; mbrgrid --help lists the "
                  "options"},
        // A wrong command line wins over help and version.
        ParseCase{{"--help", "--version", "--nope"},
                  "error: unknown option --nope; mbrgrid --help lists the options"}),
    parse_case_name);

// A help word counts only as the first word and only when it matches exactly, so "/?X", "-help"
// and an "/?" after "A" are ordinary words. "--" is what lets "--help" through as a word. A bare
// --version leaves no words, so asks_for_usage() is true for it as well: code that shows the
// version has to look at that option on its own.
TEST(OptionsTest, UsageIsDueWithoutWordsOrForAHelpWord) {
  struct Case {
    std::vector<std::string> arguments;
    bool help;
    bool usage;
  } cases[] = {
      {{}, false, true},
      {{"  "}, false, true},
      {{"/?"}, true, true},
      {{"/?", "A", "B"}, true, true},
      {{"--", "--help"}, true, true},
      {{"--", "-h", "B"}, true, true},
      {{"--version"}, false, true},
      {{"/?X", "B"}, false, false},
      {{"/h"}, false, false},
      {{"A", "/?"}, false, false},
      {{"--", "-help"}, false, false},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    // ASSERT ends the test here, since the answers of options that were not read completely would
    // mean nothing.
    ASSERT_TRUE(read_arguments(c.arguments, &options, &error)) << error;
    EXPECT_EQ(options.asks_for_help(), c.help) << summary(options);
    EXPECT_EQ(options.asks_for_usage(), c.usage) << summary(options);
  }
}

TEST(OptionsTest, AWholeNameWinsOverTheLongerNamesItBegins) {
  // The lookup goes by names alone, so the apply function only has to fill its place in the
  // entries.
  const auto set = [](Options&, std::string_view, std::string*) { return true; };
  // "changed-from" stands before "changed" on purpose of the check: a search that took the first
  // name beginning with "changed" would return the wrong entry. "change" begins all three and
  // equals none, so the result is null and the candidates come in table order; "changedx" begins
  // none and leaves the list empty.
  const OptionSpec table[] = {{"changed-from", 0, "REF", "", set},
                              {"changed", 0, "", "", set},
                              {"changes-list", 0, "", "", set}};
  const struct {
    std::string_view name;
    std::string_view found;       // empty: none
    std::string_view candidates;  // when none
  } cases[] = {
      {"changed", "changed", ""},
      {"changed-", "changed-from", ""},
      {"changes", "changes-list", ""},
      {"change", "", "changed-from changed changes-list"},
      {"changedx", "", ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string_view> candidates;
    const OptionSpec* spec = find_long_option(table, c.name, &candidates);
    EXPECT_EQ(spec == nullptr ? std::string_view() : spec->long_name, c.found) << c.name;
    std::string listed;
    for (std::string_view name : candidates)
      listed += (listed.empty() ? "" : " ") + std::string(name);
    // The candidates are promised only for a null result, so they are not checked when an option
    // was found.
    if (spec == nullptr) {
      EXPECT_EQ(listed, c.candidates) << c.name;
    }
  }
}

// A prefix that several options share names them all, in table order (those
// beginning with "m": --modern, --member, --make-target and any added since);
// a prefix of one option alone is that option.
TEST(OptionsTest, AnAmbiguousPrefixNamesEveryCandidate) {
  // The candidates are gathered from the real table, so new options change the expectation by
  // themselves. Each prefix here must begin at least one option name: with none, the branch for
  // fewer than two would still expect success and fail.
  for (std::string_view prefix : {"m", "no", "mak"}) {
    std::vector<std::string> candidates;
    for (const OptionSpec& spec : option_table()) {
      if (spec.long_name.starts_with(prefix))
        candidates.push_back("--" + std::string(spec.long_name));
    }
    Options options;
    std::string error;
    // The "A" suits both kinds of option: one that takes a value, as --make-target does, uses it
    // up, and for a flag it is a plain word.
    const bool ok = read_arguments({"--" + std::string(prefix), "A"}, &options, &error);
    if (candidates.size() < 2) {
      EXPECT_TRUE(ok) << prefix << ": " << error;
      continue;
    }
    std::string expected = "option --" + std::string(prefix) + " is ambiguous: it may be ";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      // Commas separate the names except before the last, which gets " or ": three candidates read
      // as "--x, --y or --z", two as "--x or --y".
      if (i > 0) expected += i + 1 == candidates.size() ? " or " : ", ";
      expected += candidates[i];
    }
    EXPECT_FALSE(ok) << prefix;
    EXPECT_EQ(error, expected + "; mbrgrid --help lists the options");
  }
  // Makes sure that "m" stays ambiguous. Without this, a table with fewer such names would send
  // the loop through the success branch alone, and the message would go unchecked.
  EXPECT_GE(std::count_if(option_table().begin(), option_table().end(),
                          [](const OptionSpec& spec) { return spec.long_name.starts_with("m"); }),
            3);
}

// The form the sources are read in: fixed without an option, chosen per
// file under --modern, and the one asked for whatever --modern says;
// directives only when a form is asked for.
TEST(OptionsTest, SourceFormatFollowsTheOptionThenModern) {
  // The first and third rows both read fixed form but differ in directives: asking for fixed is
  // not the same as asking for nothing. That difference is why source_format is an optional and
  // not a plain value with a default.
  struct Case {
    std::vector<std::string> arguments;
    SourceFormat format;
    bool directives;
  } cases[] = {
      {{"A"}, SourceFormat::kFixed, false},
      {{"--modern", "A"}, SourceFormat::kAuto, true},
      {{"--source-format=fixed", "A"}, SourceFormat::kFixed, true},
      {{"--source-format=free", "--modern", "A"}, SourceFormat::kFree, true},
      {{"--modern", "--source-format=variable", "A"}, SourceFormat::kVariable, true},
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    ASSERT_TRUE(read_arguments(c.arguments, &options, &error)) << error;
    EXPECT_EQ(options.format_to_read(), c.format) << summary(options);
    EXPECT_EQ(options.reads_directives(), c.directives) << summary(options);
  }
}

TEST(OptionsTest, EveryOptionOfTheTableIsReadByItsNames) {
  for (const OptionSpec& spec : option_table()) {
    std::vector<std::string> forms = {"--" + std::string(spec.long_name)};
    if (spec.short_name != 0) forms.push_back(std::string("-") + spec.short_name);
    for (const std::string& form : forms) {
      std::vector<std::string> arguments = {form};
      // "1" serves as a file name, a pattern and a number of jobs alike. Options that accept only
      // certain values need one of their own in this chain, and so will a new option of that kind.
      if (!spec.value_name.empty())
        arguments.push_back(spec.long_name == "format"          ? "csv"
                            : spec.long_name == "source-format" ? "free"
                            : spec.long_name == "library"       ? "L=1"
                                                                : "1");
      Options options;
      std::string error;
      EXPECT_TRUE(read_arguments(arguments, &options, &error)) << form << ": " << error;
      // A flag that summary() does not print leaves "[]" and fails here, a reminder to extend
      // summary() along with the table.
      EXPECT_NE(summary(options), "[]") << form;
    }
  }
}

}  // namespace
}  // namespace mbrgrid
