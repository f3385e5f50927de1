/*
 * Checks the usage text character by character and the option help by what it must mention. The
 * loops run over option_table(), the table the help itself is built from, so a new option is
 * covered at once and must also be added to the manual page.
 */
#include "run/usage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "run/options.h"
#include "support/capturing_console.h"

namespace mbrgrid {
namespace {

// The usage lines as the user sees them, each padded to its width.
std::string usage_text() {
  // The leading spaces are written out here, not counted as in the table under test, so a wrong
  // count there shows up as a difference.
  struct Line {
    std::size_t width;
    std::string text;
  };
  const Line lines[] = {
      {72, "Command format : MBRGRID Target-source-file-name  Target-copy-file-name"},
      {79, std::string(78, '-')},
      {65, "          Target-source-file-name : COBOL Program Source File(s)"},
      {62, "          Target-copy-file-name   : COBOL Copy Source File(s)"},
      {65, "          Output file name is  Target-source-file-name + '.CSV'"},
      {58, "            Example.1  C:\\SRC\\AA*.*   ==>   C:\\SRC\\AA.CSV"},
      {62, "                   .2  C:\\SRC\\*.*     ==>   C:\\SRC\\yymmdd.CSV"},
  };
  std::string text;
  for (const Line& line : lines) {
    EXPECT_LE(line.text.size(), line.width);
    // The text must not exceed its width, as the difference is unsigned.
    text += line.text + std::string(line.width - line.text.size(), ' ') + "\n";
  }
  return text;
}

TEST(ShowUsageTest, ShowsTheSevenLinesPadded) {
  CapturingConsole console;
  show_usage(console);
  EXPECT_EQ(console.out, usage_text());
  EXPECT_EQ(console.err, "");
}

TEST(ShowUsageTest, OptionHelpNamesEveryOptionAndExitStatusOnStandardError) {
  CapturingConsole console;
  show_option_help(console);
  EXPECT_EQ(console.out, "");
  for (const OptionSpec& spec : option_table()) {
    EXPECT_NE(console.err.find("--" + std::string(spec.long_name)), std::string::npos)
        << spec.long_name;
    if (spec.short_name != 0) {
      // The two spaces are the indent option_help_lines puts before a short form.
      EXPECT_NE(console.err.find(std::string("  -") + spec.short_name), std::string::npos);
    }
  }
  EXPECT_NE(console.err.find("Exit status: 0"), std::string::npos);
  EXPECT_NE(console.err.find(".MUG"), std::string::npos);
}

// The manual page names every option the parser knows, as roff writes it:
// each "-" as "\-".
TEST(ShowUsageTest, TheManualPageNamesEveryOption) {
  std::ifstream page(MBRGRID_SOURCE_DIR "/docs/mbrgrid.1");
#ifdef _WIN32
  if (!page) GTEST_SKIP() << "the sources are not where this build found them";
#endif
  ASSERT_TRUE(page) << MBRGRID_SOURCE_DIR "/docs/mbrgrid.1";
  std::stringstream text;
  text << page.rdbuf();
  // Turns "--any-case" into "\-\-any\-case", the spelling searched for in the page.
  auto in_roff = [](std::string_view option) {
    std::string escaped;
    for (char c : option) {
      if (c == '-') escaped += '\\';
      escaped += c;
    }
    return escaped;
  };
  const std::string whole = text.str();
  const std::size_t begin = whole.find(".SH OPTIONS");
  // Starts one past the heading found, or the search would return that same heading.
  const std::size_t end = whole.find(".SH", begin + 1);
  ASSERT_NE(begin, std::string::npos);
  // If no section follows, end is npos and the count is so large that substr takes the rest of the
  // page. The assertion above must come first, since substr throws for a start of npos.
  const std::string options = whole.substr(begin, end - begin);
  for (const OptionSpec& spec : option_table()) {
    EXPECT_NE(options.find(in_roff("--" + std::string(spec.long_name))), std::string::npos)
        << spec.long_name;
  }
}

}  // namespace
}  // namespace mbrgrid
