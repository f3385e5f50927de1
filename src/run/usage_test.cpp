#include "run/usage.h"

#include <gtest/gtest.h>

#include <string>

#include "run/options.h"
#include "support/capturing_console.h"

namespace mbrgrid {
namespace {

// The usage lines as the user sees them, each padded to its width.
std::string usage_text() {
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
      EXPECT_NE(console.err.find(std::string("  -") + spec.short_name), std::string::npos);
    }
  }
  EXPECT_NE(console.err.find("Exit status: 0"), std::string::npos);
  EXPECT_NE(console.err.find(".MUG"), std::string::npos);
}

}  // namespace
}  // namespace mbrgrid
