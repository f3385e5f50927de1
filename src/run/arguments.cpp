/*
 * Joins the words of the command line into one text and splits that again at spaces, so an
 * argument with a space inside it counts as two words. The first word then decides: a request for
 * help shows the usage text and returns at once, leaving the output name and the tables as they
 * were. Otherwise the name is formed from the source pattern and the tables are emptied.
 */
#include "run/arguments.h"

#include <array>

#include "run/output_name.h"
#include "scan/table_ops.h"

namespace mbrgrid {

namespace {

struct UsageLine {
  // The full length of the line as shown, leading spaces and padding at the end included.
  std::size_t width;
  std::size_t leading_spaces;
  std::string_view text;
};

// The runs of spaces inside the texts belong to them. The extension shown is
// ".CSV", though the file gets ".MUG".
constexpr std::array<UsageLine, 7> kUsageLines = {{
    {72, 0, "Command format : MBRGRID Target-source-file-name  Target-copy-file-name"},
    {79, 0, "------------------------------------------------------------------------------"},
    {65, 10, "Target-source-file-name : COBOL Program Source File(s)"},
    {62, 10, "Target-copy-file-name   : COBOL Copy Source File(s)"},
    {65, 10, "Output file name is  Target-source-file-name + '.CSV'"},
    {58, 12, "Example.1  C:\\SRC\\AA*.*   ==>   C:\\SRC\\AA.CSV"},
    {62, 19, ".2  C:\\SRC\\*.*     ==>   C:\\SRC\\yymmdd.CSV"},
}};

// Checked while compiling, because the resize in show_usage would silently cut a text longer than
// its width.
constexpr bool usage_lines_fit() {
  for (const UsageLine& line : kUsageLines) {
    if (line.leading_spaces + line.text.size() > line.width) return false;
  }
  return true;
}
static_assert(usage_lines_fit());

}  // namespace

std::string make_command_text(const std::vector<std::string>& arguments) {
  std::string text;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text.push_back(' ');
    text += arguments[i];
  }
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  return text;
}

void split_command_text(RunState& state) {
  std::string_view text = state.command_text;
  state.source_pattern.clear();
  state.copy_pattern.clear();
  state.word_count = 0;
  std::size_t position = 0;
  // Stopping at three lets the count tell two words from more than two, though not how many more
  // there are.
  while (position < text.size() && state.word_count < 3) {
    // When no space follows, find gives npos and min makes it the size of the text, so the last
    // word runs to the end and the loop stops.
    std::size_t end = std::min(text.find(' ', position), text.size());
    std::string_view word = text.substr(position, end - position);
    if (state.word_count == 0) state.source_pattern.assign(word);
    if (state.word_count == 1) state.copy_pattern.assign(word);
    ++state.word_count;
    position = std::min(text.find_first_not_of(' ', end), text.size());
  }
}

bool asks_for_usage(std::string_view first_word) {
  // An empty view gives npos here as well, so a missing first word is taken like one of spaces
  // alone.
  return first_word.find_first_not_of(' ') == std::string_view::npos || first_word == "/?" ||
         first_word == "--help" || first_word == "-h";
}

void show_usage(Console& console) {
  for (const UsageLine& line : kUsageLines) {
    std::string text(line.leading_spaces, ' ');
    text += line.text;
    text.resize(line.width, ' ');
    console.show_line(text);
  }
}

void read_arguments(RunState& state, Platform& platform,
                    const std::vector<std::string>& arguments) {
  state.command_text = make_command_text(arguments);
  split_command_text(state);
  if (asks_for_usage(state.source_pattern)) {
    show_usage(platform.console);
    state.usage_shown = '1';
    return;
  }
  state.output_file_name = make_output_file_name(state.source_pattern, platform.clock);
  clear_tables(state.tables);
}

}  // namespace mbrgrid
