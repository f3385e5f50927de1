#include "run/run_driver.h"

#include <string_view>

#include "files/process_files.h"
#include "run/arguments.h"

namespace mbrgrid {

namespace {

// The banner's three lines are 79 characters wide, to fit an 80-column
// console: the copyright notice, then two contact lines of 44 spaces, 32
// characters of text and 3 spaces, and of 33 spaces and 46 characters.
constexpr std::string_view kCopyrightLine =
    "MBRGRID  COBOL copy member usage matrix  Copyright (C) 2026 the MBRGRID authors";
constexpr std::string_view kContactText = "Contact: the MBRGRID maintainers";
constexpr std::string_view kSecondContactText = "Source, manual and problem reports: see README";
static_assert(kCopyrightLine.size() == 79);
static_assert(kContactText.size() == 32 && kSecondContactText.size() == 46);

constexpr std::string_view kClosingLabel = ">>>>> Output File Name :";

// The first word of the command line, as the splitting would find it.
std::string_view first_word(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    std::string_view word = argument;
    word.remove_prefix(std::min(word.find_first_not_of(' '), word.size()));
    if (!word.empty()) return word.substr(0, word.find(' '));
  }
  return {};
}

}  // namespace

void show_banner(Console& console) {
  console.show_line(kCopyrightLine);
  console.show_line(std::string(44, ' ') + std::string(kContactText) + std::string(3, ' '));
  console.show_line(std::string(33, ' ') + std::string(kSecondContactText));
}

void show_output_file_name(const RunState& state, Console& console) {
  console.show(kClosingLabel);
  std::string name = state.output_file_name;
  if (name.size() < 32) name.resize(32, ' ');
  console.show_line(name);
}

void close_open_files(Platform& platform) {
  if (platform.files.input_is_open()) platform.files.close_input();
  if (platform.files.output_is_open()) platform.files.abandon_output();
}

int end_run(Platform& platform, int status) {
  close_open_files(platform);
  return status;
}

int run_driver(RunState& state, Platform& platform, const std::vector<std::string>& arguments) {
  Console& console = platform.console;
  if (first_word(arguments) == "--version") {
    console.show_line("mbrgrid " MBRGRID_VERSION);
    return end_run(platform, 0);
  }
  show_banner(console);
  read_arguments(state, platform, arguments);
  if (state.usage_shown != '0') return end_run(platform, 0);
  if (state.word_count > 2) {
    console.warn(
        "mbrgrid: only the first two patterns are used; quote each "
        "pattern, as in "
        "mbrgrid 'src/*.cbl' 'cpy/*.cpy', so that the shell does not "
        "expand it");
  }
  switch (process_files(state, platform)) {
    case ProcessOutcome::kEndedEarly:
      return end_run(platform, 0);
    case ProcessOutcome::kOutputFailed:
      return end_run(platform, 1);
    case ProcessOutcome::kCompleted:
      break;
  }
  show_output_file_name(state, console);
  return end_run(platform, 0);
}

}  // namespace mbrgrid
