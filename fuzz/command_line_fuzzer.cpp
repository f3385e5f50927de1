// The command line over arbitrary words: joining and splitting, the usage
// decision, the output file name, and then a whole run with those words over
// a small tree in memory.
//
// The input is a list of words separated by NUL bytes. The split must follow
// its rule; the output name must be the directory part of the first word,
// then the base its rules give, then ".MUG", whole, as nothing is cut on this
// platform; and the run must end as one of the ways a run ends, with its
// console lines in their places.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "run/arguments.h"
#include "run/output_name.h"
#include "run/run_driver.h"
#include "run/run_state.h"
#include "support/capturing_console.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"

namespace mbrgrid::fuzz {
namespace {

constexpr std::string_view kDate = "240305";
constexpr std::string_view kClosingLabel = ">>>>> Output File Name :";
constexpr std::string_view kNotFound = ">>>>> Tirget File(Source or Copy) not Found\n";

std::vector<std::string> words_of(std::string_view input) {
  std::vector<std::string> words;
  if (input.empty()) return words;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = input.find('\0', start);
    words.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return words;
}

// The split's rule: a word runs from p to the next space (empty when p holds
// a space); then p moves past every space; at most three words are taken.
std::vector<std::string> model_split(std::string_view text) {
  std::vector<std::string> words;
  std::size_t p = 0;
  while (p < text.size() && words.size() < 3) {
    std::size_t end = text.find(' ', p);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(p, end - p));
    p = text.find_first_not_of(' ', end);
    if (p == std::string_view::npos) p = text.size();
  }
  return words;
}

void check_split(const std::vector<std::string>& arguments, RunState& state) {
  std::string joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) joined += (i > 0 ? " " : "") + arguments[i];
  joined.erase(0, std::min(joined.find_first_not_of(' '), joined.size()));
  state.command_text = make_command_text(arguments);
  check_equal(state.command_text, joined, "the words joined by single spaces, leading ones gone");

  // The split over any text, leading spaces included.
  for (const std::string& text : {joined, " " + joined}) {
    state.command_text = text;
    split_command_text(state);
    std::vector<std::string> words = model_split(text);
    check_equal(state.source_pattern, words.size() > 0 ? words[0] : "", "the first word");
    check_equal(state.copy_pattern, words.size() > 1 ? words[1] : "", "the second word");
    check(state.word_count == words.size(), "the words counted, at most three", text);
  }
}

void check_output_name(std::string_view pattern) {
  FixedClock clock{std::string(kDate)};
  const std::string name = make_output_file_name(pattern, clock);
  const std::string_view word = pattern.substr(0, pattern.find(' '));
  const std::size_t separator = word.find_last_of(":\\/");
  const std::string_view directory =
      separator == std::string_view::npos ? std::string_view() : word.substr(0, separator + 1);
  const std::string_view name_part = word.substr(directory.size());

  check(name.size() >= directory.size() + 4, "room for the directory and .MUG", name);
  check(name.compare(0, directory.size(), directory) == 0, "the directory part comes first", name);
  check(name.compare(name.size() - 4, 4, ".MUG") == 0, "the name ends in .MUG", name);
  const std::string_view base =
      std::string_view(name).substr(directory.size(), name.size() - directory.size() - 4);
  if (!name_part.empty() && name_part[0] == '*') {
    check_equal(base, kDate, "a name part beginning with * gives the date");
  } else {
    check(name_part.substr(0, base.size()) == base, "the base begins the name part", name);
    check(base.find_first_of(".*:\\/") == std::string_view::npos,
          "the base holds no period, asterisk or separator", name);
    check(base.size() == name_part.size() || name_part[base.size()] == '.' ||
              name_part[base.size()] == '*',
          "the base ends at the first period or asterisk", name);
  }

  const std::string path = output_file_path(name);
  check(path.size() == name.size() && path.find('\\') == std::string::npos,
        "the path is the name with / for \\", path);
}

std::string usage_text() {
  CapturingConsole console;
  show_usage(console);
  return console.out;
}

void check_run(const std::vector<std::string>& arguments, const std::vector<std::string>& words) {
  MemoryFileSystem files;
  files.add_file("A.CBL", "       DATA DIVISION.\n       COPY M.\n");
  files.add_file("S/B.CBL", "       DATA DIVISION.\n       COPY M.\n       COPY N.\n");
  files.add_file("S/M.CPY", "       COPY N.\n");
  files.add_file("C/M.CPY", "");
  const std::size_t files_before = files.files().size();
  CapturingConsole console;
  FixedClock clock{std::string(kDate)};
  Platform platform{console, clock, files};
  auto state = std::make_unique<RunState>();
  const int status = run_driver(*state, platform, arguments);

  const std::string first = words.empty() ? "" : words[0];
  check(console.err.empty() || console.err.back() == '\n', "notes are whole lines", console.err);
  std::size_t lines = 0;
  for (std::size_t at = 0; at < console.err.size(); at = console.err.find('\n', at) + 1) {
    check(console.err.compare(at, 9, "mbrgrid: ") == 0, "our own lines name the tool", console.err);
    ++lines;
  }
  if (first == "--version") {
    check_equal(console.out, "mbrgrid " MBRGRID_VERSION "\n", "the version alone");
    check(status == 0, "the version ends with status 0");
    return;
  }
  CapturingConsole banner;
  show_banner(banner);
  check(console.out.compare(0, banner.out.size(), banner.out) == 0, "the banner comes first",
        console.out);
  const std::string after = console.out.substr(banner.out.size());
  check(!files.output_is_open() && !files.input_is_open(), "no file stays open");
  check(status == 0, "the memory files never fail: status 0", console.out);
  if (asks_for_usage(first)) {
    check_equal(after, usage_text(), "the usage text and nothing else");
    check(files.files().size() == files_before, "no file is written for the usage text");
    check(lines == 0, "no note with the usage text");
    return;
  }
  const std::size_t closing = after.find(kClosingLabel);
  if (closing == std::string::npos) {
    check(after.size() >= kNotFound.size() &&
              after.compare(after.size() - kNotFound.size(), kNotFound.size(), kNotFound) == 0,
          "a run without its closing line ends with the not-found line", after);
    check(files.files().size() == files_before, "no matrix without the closing line");
    return;
  }
  std::string name = state->output_file_name;
  if (name.size() < 32) name.resize(32, ' ');
  check_equal(after.substr(closing), std::string(kClosingLabel) + name + "\n",
              "the closing line is the last, with the name padded to 32");
  const std::string path = output_file_path(state->output_file_name);
  check(files.has_file(path), "the matrix is where its name says", path);
  check(files.file(path).rfind(state->output_file_name + "," + std::string(kDate) + ",", 0) == 0,
        "the title line begins with the name and the date", files.file(path));
}

}  // namespace
}  // namespace mbrgrid::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mbrgrid::fuzz;
  const std::vector<std::string> arguments =
      words_of(std::string_view(reinterpret_cast<const char*>(data), size));
  auto state = std::make_unique<mbrgrid::RunState>();
  check_split(arguments, *state);
  state->command_text = mbrgrid::make_command_text(arguments);
  mbrgrid::split_command_text(*state);
  const std::vector<std::string> words = model_split(state->command_text);
  check_output_name(state->source_pattern);
  check_output_name(state->command_text);
  check_run(arguments, words);
  return 0;
}
