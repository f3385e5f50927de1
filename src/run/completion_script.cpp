/*
 * Builds the bash completion script as one string, joining fixed shell text with words taken from
 * option_table() and answer_formats(). The options that take a value are split into those that
 * want file names and those that get no suggestions, with --format in a branch of its own. The
 * generated function first looks at the option before the cursor, then at how the current word
 * begins.
 */
#include "run/completion_script.h"

#include <string_view>

#include "run/options.h"

namespace mbrgrid {

namespace {

// An option's value is a file, or a pattern of files, when its name says so.
bool takes_files(std::string_view value_name) {
  // A part of the name is enough, so NAME=PATTERN counts as well as PATTERN.
  return value_name.find("FILE") != std::string_view::npos ||
         value_name.find("PATTERN") != std::string_view::npos ||
         value_name.find("DIR") != std::string_view::npos;
}

// The forms of the options of the table whose values are `kind`, as a
// pattern of a case statement: -o|--output.
template <typename Keep>
std::string case_pattern(Keep keep) {
  std::string pattern;
  for (const OptionSpec& spec : option_table()) {
    // Flags are left out because the word after a flag is not its value and must be completed as
    // usual.
    if (spec.value_name.empty() || !keep(spec)) continue;
    if (!pattern.empty()) pattern += '|';
    if (spec.short_name != 0) {
      pattern += '-';
      pattern += spec.short_name;
      pattern += '|';
    }
    pattern += "--";
    pattern += spec.long_name;
  }
  return pattern;
}

// Both forms of an option are separate words, as compgen -W splits its list at spaces: "-h --help
// --version ...".
std::string every_option() {
  std::string words;
  for (const OptionSpec& spec : option_table()) {
    if (!words.empty()) words += ' ';
    if (spec.short_name != 0) {
      words += '-';
      words += spec.short_name;
      words += ' ';
    }
    words += "--";
    words += spec.long_name;
  }
  return words;
}

std::string every_format() {
  std::string words;
  for (const AnswerFormat& format : answer_formats()) {
    if (!words.empty()) words += ' ';
    words += format.name;
  }
  return words;
}

}  // namespace

std::string bash_completion_script() {
  const std::string file_options =
      case_pattern([](const OptionSpec& spec) { return takes_files(spec.value_name); });
  // --format is kept out because the script has a branch for it that offers the format names.
  const std::string other_options = case_pattern([](const OptionSpec& spec) {
    return spec.long_name != "format" && !takes_files(spec.value_name);
  });
  // For --format=cs the current word is cs and the one before it is =, so the script steps back
  // two words to find --format. For --format= the current word is = itself, which is emptied, and
  // --format is already the word before. The names go between single quotes unescaped, so none may
  // hold a quote or a space.
  std::string script =
      "# bash completion of mbrgrid: the options, the names --format takes, and\n"
      "# file names for the patterns, for @FILE and for the options that take a\n"
      "# file or a pattern. Made from the tool's option table at build time.\n"
      "_mbrgrid() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} option= i\n"
      "  ((COMP_CWORD > 0)) && option=${COMP_WORDS[COMP_CWORD - 1]}\n"
      "  # bash splits --format=cs into the words --format, = and cs.\n"
      "  if [[ $cur == = ]]; then\n"
      "    cur=\n"
      "  elif [[ $option == = ]] && ((COMP_CWORD > 1)); then\n"
      "    option=${COMP_WORDS[COMP_CWORD - 2]}\n"
      "  fi\n"
      "  COMPREPLY=()\n"
      "  # After --, every word is a pattern.\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    if [[ ${COMP_WORDS[i]} == -- ]]; then\n"
      "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "      return 0\n"
      "    fi\n"
      "  done\n"
      "  case $option in\n"
      "    --format)\n"
      "      mapfile -t COMPREPLY < <(compgen -W '" +
      every_format() +
      "' -- \"$cur\")\n"
      "      return 0 ;;\n";
  // An empty pattern would leave a bare ")" in the case statement, which bash rejects as a syntax
  // error, so the whole branch is left out.
  if (!file_options.empty()) {
    script += "    " + file_options +
              ")\n"
              "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
              "      return 0 ;;\n";
  }
  if (!other_options.empty()) {
    script += "    " + other_options +
              ")\n"
              "      return 0 ;;\n";
  }
  // Reached when the word before is not an option that takes a value. For @FILE the @ is removed
  // to match file names and put back by -P.
  script +=
      "  esac\n"
      "  case $cur in\n"
      "    @*)\n"
      "      mapfile -t COMPREPLY < <(compgen -f -P @ -- \"${cur#@}\") ;;\n"
      "    -*)\n"
      "      mapfile -t COMPREPLY < <(compgen -W '" +
      every_option() +
      "' -- \"$cur\") ;;\n"
      "    *)\n"
      "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\") ;;\n"
      "  esac\n"
      "  return 0\n"
      "}\n"
      "complete -o filenames -F _mbrgrid mbrgrid\n";
  return script;
}

}  // namespace mbrgrid
