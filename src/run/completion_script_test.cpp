/*
 * Checks the generated script as text, without running bash. offered() cuts out the word list that
 * follows a given case label, and the test looks up in it the names from the same tables the
 * script is made from.
 */
#include "run/completion_script.h"

#include <gtest/gtest.h>

#include <string>

#include "run/options.h"

namespace mbrgrid {
namespace {

// The words the script offers for a word beginning with "-", and for the
// value of --format.
std::string offered(const std::string& script, std::string_view after) {
  const std::size_t at = script.find(after);
  if (at == std::string::npos) return "";
  // The search starts at the label, so the list found is the first one after it; 12 is the length
  // of "compgen -W '".
  const std::size_t begin = script.find("compgen -W '", at);
  const std::size_t end = script.find('\'', begin + 12);
  // A space at both ends lets the first and last words be found like the others, and a search for
  // " --changed " cannot be met by --changed-from.
  return " " + script.substr(begin + 12, end - begin - 12) + " ";
}

TEST(CompletionScriptTest, OffersEveryOptionOfTheTableAndEveryFormat) {
  const std::string script = bash_completion_script();
  const std::string options = offered(script, "    -*)\n");
  for (const OptionSpec& spec : option_table()) {
    EXPECT_NE(options.find(" --" + std::string(spec.long_name) + " "), std::string::npos)
        << spec.long_name;
    if (spec.short_name != 0) {
      EXPECT_NE(options.find(std::string(" -") + spec.short_name + " "), std::string::npos)
          << spec.short_name;
    }
  }
  const std::string formats = offered(script, "    --format)\n");
  for (const AnswerFormat& format : answer_formats()) {
    const std::string name(format.name);
    EXPECT_NE(formats.find(" " + name + " "), std::string::npos) << name;
  }
  EXPECT_NE(script.find("complete -o filenames -F _mbrgrid mbrgrid\n"), std::string::npos);
}

}  // namespace
}  // namespace mbrgrid
