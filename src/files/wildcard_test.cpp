/*
 * Checks wildcard_match against fixed cases, against a plain recursive matcher, and on a long name
 * full of near matches. The fixed cases carry their expected result; the random ones carry none
 * and rest on reference_match, which shares no code with the matcher under test. A change of the
 * matching rules therefore needs both the case table and the reference changed with it.
 */
#include "files/wildcard.h"

#include <gtest/gtest.h>

#include <ostream>

#include <random>
#include <string>

#include "support/case_names.h"

namespace mbrgrid {
namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MatchCase. Without it a failing case would be printed as the raw bytes of the struct, pointers
// included.
void PrintTo(const MatchCase& c, std::ostream* out) {
  *out << "pattern '" << c.pattern << "' name '" << c.name << "'";
}
std::string match_case_name(const testing::TestParamInfo<MatchCase>& info) {
  return case_name(info.index, std::string(info.param.pattern) + " " + info.param.name);
}

class WildcardCaseTest : public testing::TestWithParam<MatchCase> {};

TEST_P(WildcardCaseTest, MatchesAsTheRulesSay) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches)
      << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

// "`" and "@", like "{" and "[", are 32 apart just as "a" and "A" are, but lie right outside the
// letters, so folding a range one too wide would match them. The second bytes of the two non-ASCII
// names, a9 and 89, are 32 apart as well and must stay different.
INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardCaseTest,
    testing::Values(
        // The whole name must match, not a prefix or a suffix.
        MatchCase{"AA1.CBL", "AA1.CBL", true}, MatchCase{"AA1.CBL", "AA1.CBLX", false},
        MatchCase{"AA1.CBL", "XAA1.CBL", false}, MatchCase{"AA", "AA.CBL", false},
        // ASCII letters regardless of case, other bytes exactly.
        MatchCase{"myprog.CBL", "MYPROG.cbl", true}, MatchCase{"az*", "AZ.CBL", true},
        MatchCase{"*Z", "xz", true}, MatchCase{"`", "@", false}, MatchCase{"{", "[", false},
        MatchCase{"\xc3\xa9.cbl", "\xc3\x89.cbl", false}, MatchCase{"a_b", "A_B", true},
        MatchCase{"[ab]", "a", false}, MatchCase{"[ab]", "[AB]", true},
        // "*" takes any run, none and "." included.
        MatchCase{"*", "", true}, MatchCase{"*", "a.b.c", true}, MatchCase{"AA*", "AA", true},
        MatchCase{"AA*.CBL", "AA.X.CBL", true}, MatchCase{"*B", "AB.B", true},
        MatchCase{"A*B.CBL", "AB.CBL", true}, MatchCase{"A*B.CBL", "AXXB.CBL", true},
        MatchCase{"A*B.CBL", "AXXB.CBX", false}, MatchCase{"**", "x", true},
        // "?" is exactly one character.
        MatchCase{"PROG?.CBL", "PROG1.CBL", true}, MatchCase{"PROG?.CBL", "PROG.CBL", false},
        MatchCase{"PROG?.CBL", "PROG12.CBL", false}, MatchCase{"?", ".", true},
        MatchCase{"???", "ab", false},
        // A trailing ".*" also takes a name without any ".".
        MatchCase{"*.*", "README", true}, MatchCase{"*.*", "a.b", true},
        MatchCase{"AA*.*", "AA", true}, MatchCase{"AA*.*", "AAB", true},
        MatchCase{"AA*.*", "AB", false}, MatchCase{"AA.*", "AA", true},
        MatchCase{"AA.*", "AAB", false}, MatchCase{"AA?.*", "AA", false},
        MatchCase{".*", "AA", false}, MatchCase{".*", ".profile", true},
        // Only a trailing ".*" has that meaning.
        MatchCase{"*.*X", "AX", false}, MatchCase{"A.*B", "AB", false},
        // Empty pattern matches only the empty name.
        MatchCase{"", "", true}, MatchCase{"", "a", false}),
    match_case_name);

// A direct transcription of the rules, exponential but plain, to compare the
// linear matcher against.
bool reference_whole(std::string_view p, std::string_view n) {
  if (p.empty()) return n.empty();
  if (p[0] == '*') {
    // Tries every length the star can take, the whole rest included, hence "<=". "*B" against "AB"
    // fails with k = 0, where "B" meets "AB", and succeeds with k = 1.
    for (std::size_t k = 0; k <= n.size(); ++k) {
      if (reference_whole(p.substr(1), n.substr(k))) return true;
    }
    return false;
  }
  // Comes after the star branch, because a star still matches when the name is used up, as in
  // "AA*" against "AA".
  if (n.empty()) return false;
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  if (p[0] != '?' && upper(p[0]) != upper(n[0])) return false;
  return reference_whole(p.substr(1), n.substr(1));
}

bool reference_match(std::string_view p, std::string_view n) {
  if (reference_whole(p, n)) return true;
  return p.size() >= 2 && p.substr(p.size() - 2) == ".*" && n.find('.') == n.npos &&
         reference_whole(p.substr(0, p.size() - 2), n);
}

TEST(WildcardTest, AgreesWithPlainTranscriptionOnRandomInputs) {
  // The fixed seed gives the same 20000 pairs on each run, so a failure can be repeated. Few
  // characters and short texts make real matches likely and keep the exponential reference cheap.
  std::mt19937 random(4);
  const std::string pattern_chars = "aAb.*?";
  const std::string name_chars = "aAbB.";
  // The modulus is max_length + 1, so lengths run from 0 to max_length and empty patterns and
  // names are drawn too.
  auto make = [&](const std::string& chars, std::size_t max_length) {
    std::string text(random() % (max_length + 1), ' ');
    for (char& c : text) c = chars[random() % chars.size()];
    return text;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string pattern = make(pattern_chars, 7);
    std::string name = make(name_chars, 8);
    ASSERT_EQ(wildcard_match(pattern, name), reference_match(pattern, name))
        << "pattern \"" << pattern << "\" name \"" << name << "\"";
  }
}

TEST(WildcardTest, ManyStarsAgainstALongNameDoNotBacktrackWithoutEnd) {
  // A backtracking matcher takes exponential time here.
  std::string name(4000, 'a');
  // The early stars take nothing, then the last one steps through the rest of the name looking for
  // a "b" that is not there.
  EXPECT_FALSE(wildcard_match("*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
  EXPECT_TRUE(wildcard_match("*a*a*a*a*a*a*a*a*a*a*a*a*a", name));
}

}  // namespace
}  // namespace mbrgrid
