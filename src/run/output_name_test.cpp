#include "run/output_name.h"
#include "support/fixed_clock.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "support/case_names.h"

namespace mbrgrid {
namespace {

constexpr const char* kDate = "240305";

struct NameCase {
  std::string pattern;
  std::string output_file_name;
};

void PrintTo(const NameCase& c, std::ostream* out) {
  *out << "pattern '" << c.pattern << "'";
}
std::string name_case_name(const testing::TestParamInfo<NameCase>& info) {
  return case_name(info.index, info.param.pattern);
}

class OutputNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(OutputNameTest, FormsTheName) {
  FixedClock clock(kDate);
  EXPECT_EQ(make_output_file_name(GetParam().pattern, clock), GetParam().output_file_name)
      << GetParam().pattern;
}

INSTANTIATE_TEST_SUITE_P(Table, OutputNameTest,
                         testing::Values(NameCase{"C:\\SRC\\AA*.*", "C:\\SRC\\AA.MUG"},
                                         NameCase{"C:\\SRC\\*.*", "C:\\SRC\\240305.MUG"},
                                         NameCase{"*.CBL", "240305.MUG"},
                                         NameCase{"AA.CBL", "AA.MUG"},
                                         NameCase{"..\\SRC\\A*B.CBL", "..\\SRC\\A.MUG"},
                                         NameCase{"C:PROG?.CBL", "C:PROG?.MUG"},
                                         NameCase{"C:\\SRC\\", "C:\\SRC\\.MUG"},
                                         NameCase{"C:\\SRC\\.CBL", "C:\\SRC\\.MUG"}),
                         name_case_name);

INSTANTIATE_TEST_SUITE_P(EdgeCases, OutputNameTest,
                         testing::Values(
                             // A name part beginning with "*" gives the date whatever follows.
                             NameCase{"ABC\\*XY.CBL", "ABC\\240305.MUG"},
                             // A question mark is copied like any other character.
                             NameCase{"?A*.CBL", "?A.MUG"},
                             // Only the last separator counts.
                             NameCase{"C:\\A\\B\\C*.*", "C:\\A\\B\\C.MUG"},
                             // Patterns that are not the help request.
                             NameCase{"/?X", "/?X.MUG"}, NameCase{"/h", "/h.MUG"},
                             // A space is a character of the pattern like any other.
                             NameCase{"AB.CBL CPY\\*.*", "AB.CBL CPY\\240305.MUG"},
                             NameCase{"my progs/*.CBL", "my progs/240305.MUG"},
                             NameCase{" L*.CBL", " L.MUG"}, NameCase{"", ".MUG"}),
                         name_case_name);

// A "**" component, or one with a wildcard, stands for directories: the
// matrix goes to those before it.
INSTANTIATE_TEST_SUITE_P(Trees, OutputNameTest,
                         testing::Values(NameCase{"app/**/*.cbl", "app/240305.MUG"},
                                         NameCase{"app/**/batch/**/PAY*.cbl", "app/PAY.MUG"},
                                         NameCase{"C:\\APP\\**\\AA*.*", "C:\\APP\\AA.MUG"},
                                         NameCase{"**/*.cbl", "240305.MUG"},
                                         NameCase{"a**/x*.cbl", "x.MUG"},
                                         NameCase{"a/**b/x*.cbl", "a/x.MUG"},
                                         NameCase{"app/*/cbl/*.cbl", "app/240305.MUG"},
                                         NameCase{"app\\p?y\\cbl\\P*.cbl", "app\\P.MUG"},
                                         NameCase{"a/**", "a/240305.MUG"}),
                         name_case_name);

INSTANTIATE_TEST_SUITE_P(
    Slashes, OutputNameTest,
    testing::Values(NameCase{"src/AA*.cbl", "src/AA.MUG"}, NameCase{"src/*.cbl", "src/240305.MUG"},
                    NameCase{"/home/me/cobol/PAY*.cbl", "/home/me/cobol/PAY.MUG"},
                    NameCase{"../src\\sub/A*.cbl", "../src\\sub/A.MUG"},
                    NameCase{"src\\x/y:AB.c", "src\\x/y:AB.MUG"},
                    NameCase{"src/.profile", "src/.MUG"},
                    NameCase{"my.dir/prog", "my.dir/prog.MUG"}),
    name_case_name);

// Nothing is cut: a 60-character word and a 30-character directory part
// give the whole name.
INSTANTIATE_TEST_SUITE_P(
    LongNames, OutputNameTest,
    testing::Values(
        NameCase{std::string(56, 'D') + "\\A*.*", std::string(56, 'D') + "\\A.MUG"},
        NameCase{std::string(29, 'D') + "\\AA*.*", std::string(29, 'D') + "\\AA.MUG"},
        NameCase{std::string(28, 'D') + "\\AA*.*", std::string(28, 'D') + "\\AA.MUG"},
        NameCase{"D\\" + std::string(40, 'N') + ".CBL", "D\\" + std::string(40, 'N') + ".MUG"},
        NameCase{std::string(200, 'x') + "/*.cbl", std::string(200, 'x') + "/240305.MUG"}),
    name_case_name);

// The name formed in fixed fields: a 50-character pattern, a 32-character
// name part, separators ":" and "\" only, and the 32-character name the
// pieces fill as far as room is left.
std::string fixed_width_name(std::string word, const std::string& date) {
  word = word.substr(0, 50);
  std::string s = word + std::string(50 - word.size(), ' ');
  std::size_t p = 0;
  for (std::size_t i = 1; i <= 50 && s[i - 1] != ' '; ++i) {
    if (s[i - 1] == ':' || s[i - 1] == '\\') p = i;
  }
  std::string directory_part;
  std::string name_part;
  if (p == 0) {
    name_part = s.substr(0, 32);
  } else {
    directory_part = s.substr(0, p);
    std::size_t end = std::min(s.find(' ', p), std::size_t{50});
    name_part = s.substr(p, std::min<std::size_t>(end - p, 32));
  }
  std::string base;
  if (!name_part.empty() && name_part[0] == '*') {
    base = date;
  } else {
    base = name_part.substr(0, name_part.find_first_of(".* "));
  }
  std::string name = directory_part.substr(0, directory_part.find(' ')) + base + ".MUG";
  return name.substr(0, 32);
}

// True when a directory component of `word` holds "*" or "?".
bool has_searched_component(const std::string& word) {
  const std::size_t separator = word.find_last_of(":\\/");
  if (separator == std::string::npos) return false;
  const std::string directory = word.substr(0, separator + 1);
  std::size_t start = 0;
  while (start < directory.size()) {
    std::size_t end = directory.find_first_of("\\/", start);
    if (end == std::string::npos) end = directory.size();
    if (directory.substr(start, end - start).find_first_of("*?") != std::string::npos) return true;
    start = end + 1;
  }
  return false;
}

TEST(OutputNameTest, EveryNameThatFitsFixedFieldsComesOutTheSame) {
  FixedClock clock(kDate);
  std::mt19937 random(12);
  const std::string chars = "AB1.*?:\\-_";
  int compared = 0;
  for (int i = 0; i < 60000; ++i) {
    std::string word(1 + random() % 50, ' ');
    for (char& c : word) c = chars[random() % chars.size()];
    // A searched component has a rule of its own (the Trees cases above).
    if (has_searched_component(word)) continue;
    std::string fixed = fixed_width_name(word, kDate);
    // Only names that fit: the ".MUG" must have survived whole.
    if (fixed.size() == 32 && fixed.substr(28) != ".MUG") continue;
    ++compared;
    ASSERT_EQ(make_output_file_name(word, clock), fixed) << word;
  }
  EXPECT_GT(compared, 10000);
}

TEST(OutputNameTest, PathReadsBackslashesAsSlashes) {
  EXPECT_EQ(output_file_path("C:\\SRC\\AA.MUG"), "C:/SRC/AA.MUG");
  EXPECT_EQ(output_file_path("src\\sub/AA.MUG"), "src/sub/AA.MUG");
  EXPECT_EQ(output_file_path("AA.MUG"), "AA.MUG");
}

}  // namespace
}  // namespace mbrgrid
