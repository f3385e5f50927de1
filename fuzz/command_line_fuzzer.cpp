// The command line over arbitrary arguments: the options and words read from
// them, the usage decision, the output file name, and then a whole run with
// those arguments over a small tree in memory.
//
// The input is a list of arguments separated by NUL bytes. A plain model of
// the command line's rules says what must be read from them: each argument
// one word taken whole, spaces kept, empty and all-space ones passed over;
// options before "--", long ones whole or by a prefix only they begin with,
// short ones bundled, their values attached or in the next argument. The
// output name must be the directory part of the first pattern, then the base
// its rules give, then ".MUG", whole, as nothing is cut on this platform; and
// the run must end as one of the ways a run ends, with its console lines in
// their places and its exit status the one that way gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "run/options.h"
#include "run/output_name.h"
#include "run/run_driver.h"
#include "run/usage.h"
#include "support/capturing_console.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"

namespace mbrgrid::fuzz {
namespace {

// Each input is judged against a second reading of the same bytes. The entry point splits them
// into arguments, check_options holds the real parser to the model's reading, check_output_name
// takes every argument in turn as a pattern, and check_run starts the driver over a
// MemoryFileSystem. The model that check_options returns goes on to check_run, which picks from it
// the ending to expect, so the options must be read first. This code keeps no state of its own
// between inputs: consoles, clocks and files are built anew, and the fixed date makes every dated
// name predictable.
constexpr std::string_view kDate = "240305";
// This and the texts below are compared byte for byte with what the run prints, so a message
// reworded in the tool has to be reworded here as well.
constexpr std::string_view kPrefix = "mbrgrid: ";
constexpr std::string_view kClosingLabel = ">>>>> Output File Name :";
constexpr std::string_view kNotFound = ">>>>> Tirget File(Source or Copy) not Found\n";
constexpr std::string_view kSeeHelp = "; mbrgrid --help lists the options";
constexpr std::string_view kTooManyWords = "mbrgrid: only the first two patterns are used";

// Empty input gives no arguments at all, not one empty argument. Otherwise n NUL bytes give n + 1
// arguments: "a", NUL, NUL, "b" is read as "a", "" and "b", and a NUL at the end adds a last empty
// one.
std::vector<std::string> arguments_of(std::string_view input) {
  std::vector<std::string> arguments;
  if (input.empty()) return arguments;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = input.find('\0', start);
    // With no NUL left, npos serves as the length and takes the rest of the input.
    arguments.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return arguments;
}

// The options as the usage text documents them.
struct ModelOption {
  std::string_view long_name;
  // 0 marks an option without a short form; the lookup of bundled letters passes over it.
  char short_name;
  bool takes_value;
};

constexpr ModelOption kModelOptions[] = {
    {"help", 'h', false},      {"version", 0, false},    {"any-case", 0, false},
    {"sql-include", 0, false}, {"no-limits", 0, false},  {"modern", 0, false},
    {"output", 'o', true},     {"format", 0, true},      {"member", 0, true},
    {"jobs", 'j', true},       {"programs", 0, true},    {"copy", 0, true},
    {"quiet", 'q', false},     {"make-target", 0, true}, {"source-format", 0, true},
    {"library", 0, true},      {"system", 0, true},      {"changed", 0, true},
    {"changed-from", 0, true}, {"exclude", 0, true},     {"cache", 0, true},
};

enum class ModelError { kNone, kUnknown, kAmbiguous, kMissingValue, kBadValue };

// What the model reads from the arguments.
struct ModelCommandLine {
  // On any error the fields below hold only what was read before the fault, and check_options does
  // not compare them.
  ModelError error = ModelError::kNone;
  std::string error_subject;  // the argument, the option as written, or the bad value
  std::string error_option;   // for a bad value: the option's long name

  std::vector<std::string> words;
  bool help = false;
  bool version = false;
  bool any_case = false;
  bool sql_include = false;
  bool no_limits = false;
  std::optional<std::string> output;
  std::optional<std::string> format;
  std::vector<std::string> members;
  unsigned jobs = 0;
  bool quiet = false;
  std::vector<std::string> more_patterns;  // of --programs, --copy and --library
  std::optional<std::string> make_target;
  std::vector<std::string> system_members;
  std::vector<std::string> changed;
  std::vector<std::string> changed_from;
  std::vector<std::string> exclude;
  std::optional<std::string> cache;
};

// A template whose every "{" begins {path}, {name} or {NAME}.
bool model_make_target(std::string_view value) {
  // The search resumes one character after each brace, so every "{" is tested by itself:
  // "{name}.o" passes, while "{{name}" and an unfinished "{na" fail at their first brace. A lone
  // "}" is ordinary text.
  for (std::size_t at = value.find('{'); at != std::string_view::npos;
       at = value.find('{', at + 1)) {
    const std::string_view rest = value.substr(at);
    if (!rest.starts_with("{path}") && !rest.starts_with("{name}") && !rest.starts_with("{NAME}")) {
      return false;
    }
  }
  return true;
}

// A whole number of at least 1 that an unsigned holds: digits alone.
std::optional<unsigned> model_jobs(std::string_view value) {
  if (value.empty()) return std::nullopt;
  // 64 bits wide, and tested after each digit: the number is at most 4294967295 before the next
  // multiplication, so it cannot overflow however many digits follow. 4294967295 is taken,
  // 4294967296 is refused, and "007" reads as 7.
  std::uint64_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<unsigned>(c - '0');
    if (number > UINT32_MAX) return std::nullopt;
  }
  if (number == 0) return std::nullopt;
  return static_cast<unsigned>(number);
}

// Puts one option with its value into the model; false on a bad value.
bool model_apply(ModelCommandLine& line, const ModelOption& option, const std::string& value) {
  const std::string_view name = option.long_name;
  if (name == "help") line.help = true;
  if (name == "version") line.version = true;
  if (name == "any-case" || name == "modern") line.any_case = true;
  if (name == "sql-include" || name == "modern") line.sql_include = true;
  if (name == "no-limits" || name == "modern") line.no_limits = true;
  if (name == "output") line.output = value;
  if (name == "member") line.members.push_back(value);
  if (name == "changed") line.changed.push_back(value);
  if (name == "changed-from") line.changed_from.push_back(value);
  if (name == "exclude") line.exclude.push_back(value);
  if (name == "cache") {
    if (value.empty()) return false;
    line.cache = value;
  }
  if (name == "format") {
    if (value != "csv" && value != "pairs" && value != "make" && value != "html" &&
        value != "json" && value != "dot" && value != "list") {
      return false;
    }
    line.format = value;
  }
  if (name == "jobs") {
    std::optional<unsigned> jobs = model_jobs(value);
    if (!jobs) return false;
    line.jobs = *jobs;
  }
  if (name == "source-format" && value != "fixed" && value != "variable" && value != "free" &&
      value != "auto") {
    return false;
  }
  if (name == "quiet") line.quiet = true;
  if (name == "programs" || name == "copy") line.more_patterns.push_back(value);
  if (name == "library") {
    // NAME=PATTERN: a name of more than spaces before the first "=", a
    // pattern after it.
    const std::size_t equals = value.find('=');
    if (equals == std::string::npos || equals + 1 == value.size() ||
        value.substr(0, equals).find_first_not_of(' ') == std::string::npos) {
      return false;
    }
    // A library is one folder list for every program: no {dir} in it.
    if (value.find("{dir}", equals + 1) != std::string::npos) return false;
    line.more_patterns.push_back(value.substr(equals + 1));
  }
  if (name == "system") line.system_members.push_back(value);
  if (name == "make-target") {
    if (!model_make_target(value)) return false;
    line.make_target = value;
  }
  return true;
}

// Reads from left to right and stops at the first fault, so of two wrong options only the earlier
// is reported.
ModelCommandLine model_read(const std::vector<std::string>& arguments) {
  ModelCommandLine line;
  bool options_end = false;
  // Writes the fault into `line` itself. That is why `take` may drop the copy returned here and
  // its callers return `line`.
  auto stop = [&](ModelError error, std::string subject) {
    line.error = error;
    line.error_subject = std::move(subject);
    return line;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // "-" alone is too short to be an option and counts as a word. After "--" everything is a
    // word, a second "--" included.
    if (options_end || argument.size() < 2 || argument[0] != '-') {
      if (argument.find_first_not_of(' ') != std::string::npos) line.words.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    // Gives `option` its value; false when the reading must stop.
    auto take = [&](const ModelOption& option, std::optional<std::string> attached,
                    const std::string& written) {
      std::string value;
      if (option.takes_value) {
        if (attached) {
          value = *attached;
        } else if (i + 1 < arguments.size()) {
          // The next argument is the value whatever it looks like: in "-o", "--", "-q" the output
          // is "--" and -q is still an option. `i` is captured by reference, so the outer loop
          // does not read the value again.
          value = arguments[++i];
        }
        // "--output=" ends here too: an attached value that is empty counts as missing and does
        // not fall back to the next argument.
        if (value.empty()) {
          stop(ModelError::kMissingValue, written);
          return false;
        }
      }
      if (!model_apply(line, option, value)) {
        line.error_option = std::string(option.long_name);
        stop(ModelError::kBadValue, value);
        return false;
      }
      return true;
    };
    if (argument[1] == '-') {
      std::string name = argument.substr(2);
      std::optional<std::string> attached;
      // The first "=" ends the name, so "--library=A=B" passes on "A=B" whole.
      const std::size_t equals = name.find('=');
      if (equals != std::string::npos) {
        attached = name.substr(equals + 1);
        name.resize(equals);
      }
      const ModelOption* option = nullptr;
      std::size_t prefixed = 0;
      const ModelOption* by_prefix = nullptr;
      // An exact name beats any prefix: "changed" also begins "changed-from", yet "--changed" is
      // not ambiguous. "--ver" fits version alone and is taken as it, while "--m" fits modern,
      // member and make-target and is refused.
      for (const ModelOption& candidate : kModelOptions) {
        if (candidate.long_name == name) option = &candidate;
        if (!name.empty() && candidate.long_name.substr(0, name.size()) == name) {
          ++prefixed;
          by_prefix = &candidate;
        }
      }
      if (option == nullptr && prefixed == 1) option = by_prefix;
      // The subject is the name without its value: "--m=1" is reported as "--m".
      if (option == nullptr && prefixed > 1) return stop(ModelError::kAmbiguous, "--" + name);
      // A flag does not take "=value".
      if (option == nullptr || (!option->takes_value && attached)) {
        // Here the whole argument is the subject, value included, as in "--quiet=1".
        return stop(ModelError::kUnknown, argument);
      }
      // A missing value is reported under the full name even when a prefix was typed: "--out" as
      // the last argument is named "--output".
      if (!take(*option, attached, "--" + std::string(option->long_name))) return line;
      continue;
    }
    // Letters are applied one at a time, so "-qo" sets quiet and then looks for the value of -o.
    for (std::size_t k = 1; k < argument.size(); ++k) {
      const ModelOption* option = nullptr;
      for (const ModelOption& candidate : kModelOptions) {
        if (candidate.short_name != 0 && candidate.short_name == argument[k]) option = &candidate;
      }
      if (option == nullptr) {
        // A byte of 0x80 or more may be one part of a longer character and is not shown alone; the
        // whole argument is named instead. Otherwise "-x" gives "-x", and "-qx" gives "-x in -qx".
        const bool ascii = static_cast<unsigned char>(argument[k]) < 0x80;
        std::string subject;
        if (ascii) subject = std::string{'-', argument[k]};
        if (ascii && argument.size() > 2) subject += " in ";
        if (!ascii || argument.size() > 2) subject += argument;
        return stop(ModelError::kUnknown, subject);
      }
      std::optional<std::string> attached;
      // What is left of the bundle is the value as it stands: "-oq" means the output "q", and
      // "-o=x" means "=x", as no "=" is removed from short options.
      if (option->takes_value && k + 1 < argument.size()) attached = argument.substr(k + 1);
      if (!take(*option, attached, std::string{'-', option->short_name})) return line;
      // The value has used up the rest of the argument, so the letters in it must not be read as
      // options.
      if (option->takes_value) break;
    }
  }
  return line;
}

// Only the first word can ask for help. "--help" and "-h" become words only after "--"; before it
// they are read as options and set `help`.
bool model_asks_for_help(const ModelCommandLine& line) {
  if (line.help) return true;
  return !line.words.empty() &&
         (line.words[0] == "/?" || line.words[0] == "--help" || line.words[0] == "-h");
}

// The sizes are compared first because the subtraction is unsigned and would wrap for a text
// shorter than its ending.
bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void check_error_text(const ModelCommandLine& model, const std::string& error) {
  check(ends_with(error, kSeeHelp), "a wrong command line points to --help", error);
  switch (model.error) {
    case ModelError::kUnknown:
      check_equal(error, "unknown option " + model.error_subject + std::string(kSeeHelp),
                  "an unknown option is named as written");
      break;
    case ModelError::kAmbiguous:
      check(error.rfind("option " + model.error_subject + " is ambiguous: it may be --", 0) == 0,
            "an ambiguous prefix is named with what it may be", error);
      break;
    case ModelError::kMissingValue:
      check(error.rfind("option " + model.error_subject + " needs a value (", 0) == 0,
            "a missing value names its option", error);
      break;
    case ModelError::kBadValue:
      if (model.error_option == "cache") {
        check_equal(error, "--cache needs the name of a file", "an empty cache name is refused");
        break;
      }
      if (model.error_option == "library" &&
          model.error_subject.find("{dir}") != std::string::npos &&
          error.rfind("--library takes no {dir} pattern", 0) == 0) {
        break;
      }
      if (model.error_option == "make-target") {
        check(error.rfind("--make-target: '{", 0) == 0,
              "a bad template names its option and the piece that is wrong", error);
        break;
      }
      check(error.rfind("--" + model.error_option + " takes ", 0) == 0 &&
                error.find("'" + model.error_subject + "'") != std::string::npos,
            "a bad value names its option and itself", error);
      break;
    case ModelError::kNone:
      break;
  }
}

// The parser against the model: the same words, options and values, or the
// same fault.
ModelCommandLine check_options(const std::vector<std::string>& arguments, Options& options) {
  const ModelCommandLine model = model_read(arguments);
  std::string error;
  const bool read = read_arguments(arguments, &options, &error);
  check(read == (model.error == ModelError::kNone),
        "a command line is wrong exactly when the rules say", read ? "read" : error);
  if (!read) {
    check_error_text(model, error);
    return model;
  }
  check(error.empty(), "no error for a good command line", error);
  check(options.words.size() == model.words.size(), "one word per argument that is not an option");
  for (std::size_t i = 0; i < model.words.size(); ++i) {
    check_equal(options.words[i], model.words[i], "each word is its argument, whole");
    check(options.words[i].find_first_not_of(' ') != std::string::npos, "no word of spaces alone");
  }
  check_equal(options.source_pattern(), model.words.empty() ? "" : model.words[0],
              "the first word is the source pattern");
  check_equal(options.copy_pattern(), model.words.size() > 1 ? model.words[1] : "",
              "the second word is the copy pattern");
  check(options.help == model.help && options.version == model.version,
        "--help and --version as given");
  check(options.any_case == model.any_case && options.sql_include == model.sql_include &&
            options.no_limits == model.no_limits,
        "the flags as given, --modern setting all three");
  check(options.output.has_value() == model.output.has_value(), "-o as given");
  if (model.output) check_equal(*options.output, *model.output, "the last -o value, whole");
  check((options.format != nullptr) == model.format.has_value(), "--format as given");
  if (model.format) {
    check_equal(std::string(options.format->name), *model.format, "the last --format");
  }
  check(options.members == model.members, "every --member value, in order");
  check(options.jobs == model.jobs, "the last --jobs value");
  check(options.quiet == model.quiet, "-q as given");
  check(options.more_program_patterns.size() + options.more_copy_patterns.size() ==
            model.more_patterns.size(),
        "every --programs, --copy and --library value");
  check(options.system_members == model.system_members, "every --system value, in order");
  check(options.make_target == model.make_target, "the last --make-target");
  check(options.changed == model.changed && options.changed_from == model.changed_from,
        "every --changed and --changed-from value, in order");
  check(options.exclude_patterns == model.exclude, "every --exclude value, in order");
  check(options.cache == model.cache, "the last --cache");
  check(options.asks_for_help() == model_asks_for_help(model), "the help decision");
  check(options.asks_for_usage() == (model_asks_for_help(model) || model.words.empty()),
        "the usage decision: help, or no word");
  return model;
}

void check_output_name(std::string_view pattern) {
  FixedClock clock{std::string(kDate)};
  const std::string name = make_output_file_name(pattern, clock);
  // The pattern is one word, spaces and all.
  const std::size_t separator = pattern.find_last_of(":\\/");
  std::string_view directory =
      separator == std::string_view::npos ? std::string_view() : pattern.substr(0, separator + 1);
  const std::string_view name_part = pattern.substr(directory.size());
  // A directory component with a wildcard ("**" among them) stands for
  // many: the matrix goes to the directory written before it.
  for (std::size_t start = 0; start < directory.size();) {
    // A part after the last separator but before a drive colon is a folder too.
    std::size_t end = directory.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = directory.size();
    if (directory.substr(start, end - start).find_first_of("*?") != std::string_view::npos) {
      directory = directory.substr(0, start);
      break;
    }
    start = end + 1;
  }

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
  check(path.size() == name.size(), "the path is as long as the name", path);
  for (std::size_t i = 0; i < name.size(); ++i) {
    check(path[i] == (name[i] == '\\' ? '/' : name[i]), "the path is the name with / for \\", path);
  }
}

// The expected text comes from show_usage itself, so check_run tests where and when it appears,
// not its wording. The same holds for option_help_text, which takes what was written to standard
// error.
std::string usage_text() {
  CapturingConsole console;
  show_usage(console);
  return console.out;
}

std::string option_help_text() {
  CapturingConsole console;
  show_option_help(console);
  return console.err;
}

// Every line of standard error is a note of ours, whole.
void check_notes(const std::string& err) {
  check(err.empty() || err.back() == '\n', "notes are whole lines", err);
  // Rests on the check above: with a line end last, each find succeeds and the step after the
  // final one equals the size. Without it, npos + 1 would be 0 and the loop would start over.
  for (std::size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
    check(err.compare(at, kPrefix.size(), kPrefix) == 0, "our own lines name the tool", err);
  }
}

// A note is one line of text: a control byte inside a name is shown as "?".
std::string as_noted(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

// Looks for a whole line, at the start or after another line end: "ab\n" does not contain the line
// "b".
bool has_line(const std::string& text, const std::string& line) {
  return text == line + "\n" || text.rfind(line + "\n", 0) == 0 ||
         text.find("\n" + line + "\n") != std::string::npos;
}

// The line, or the line followed by ": " and why (a pattern with a wildcard
// folder or an exclusion says why it found nothing).
bool has_line_or_why(const std::string& text, const std::string& line) {
  return has_line(text, line) || text.rfind(line + ": ", 0) == 0 ||
         text.find("\n" + line + ": ") != std::string::npos;
}

void check_run(const std::vector<std::string>& arguments, const ModelCommandLine& model,
               const Options& options) {
  MemoryFileSystem files;
  files.add_file("A.CBL", "       DATA DIVISION.\n       COPY M.\n");
  files.add_file("S/B.CBL", "       DATA DIVISION.\n       COPY M.\n       COPY N.\n");
  files.add_file("S/M.CPY", "       COPY N.\n");
  files.add_file("C/M.CPY", "");
  // An argument file holding a NUL, a list of changes cut off after a
  // change, and one that is binary.
  files.add_file("N.ARGS", std::string("S/*\0C/*\n", 8));
  files.add_file("L.TXT", "M\tC/M.CPY\nR100\tC/M.CPY");
  files.add_file("B.BIN", std::string("\x7f"
                                      "ELF\x02\0\0\n",
                                      8));
  const std::map<std::string, std::string> files_before = files.files();
  CapturingConsole console;
  FixedClock clock{std::string(kDate)};
  Platform platform{console, clock, files};
  const int status = run_driver(platform, arguments);

  check(!files.output_is_open() && !files.input_is_open(), "no file stays open");
  // An argument "@FILE" before "--" stands for the lines of FILE: a file
  // the tree does not hold is the one fault; one it holds makes another
  // command line, which the run reads like any.
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument.size() < 2 || argument[0] != '@') continue;
    if (argument == "@N.ARGS") {
      check(status == kExitNoOutput, "an argument file holding a NUL ends with status 1");
      check_equal(console.err,
                  std::string(kPrefix) +
                      "argument file N.ARGS, line 1: a NUL byte, which no argument can hold\n",
                  "the NUL is named by file and line");
    } else if (files_before.count(argument.substr(1)) == 0) {
      check(status == kExitNoOutput, "an argument file that is not there ends with status 1");
      check_equal(console.out, "", "nothing on standard output for a missing argument file");
      check_equal(console.err,
                  std::string(kPrefix) + "cannot read argument file " +
                      as_noted(argument.substr(1)) + ": no such file\n",
                  "the missing argument file is named");
    } else {
      check(status == kExitComplete || status == kExitNoOutput || status == kExitIncomplete,
            "the run ends with one of its statuses");
    }
    return;
  }
  if (model.error != ModelError::kNone) {
    check(status == kExitNoOutput, "a wrong command line ends with status 1");
    check_equal(console.out, "", "nothing on standard output for a wrong command line");
    check(console.err.rfind(std::string(kPrefix) + "unknown option ", 0) == 0 ||
              console.err.rfind(std::string(kPrefix) + "option ", 0) == 0 ||
              console.err.rfind(std::string(kPrefix) + "--", 0) == 0,
          "the fault is named", console.err);
    check(ends_with(console.err, std::string(kSeeHelp) + "\n"), "one note for the fault",
          console.err);
    check(files.files() == files_before, "no file is written for a wrong command line");
    return;
  }
  if (model.version && !model_asks_for_help(model)) {
    check_equal(console.out, "mbrgrid " MBRGRID_VERSION "\n", "the version alone");
    check_equal(console.err, "", "no note with the version");
    check(status == kExitComplete, "the version ends with status 0");
    return;
  }
  CapturingConsole banner;
  if (!model.quiet) show_banner(banner);
  if (options.asks_for_whole_help()) {
    CapturingConsole help;
    show_help(help);
    check_equal(console.out, banner.out + help.out, "--help: all of it on standard output");
    check_equal(console.err, "", "--help: nothing on standard error");
    check(status == kExitComplete, "--help ends with status 0");
    return;
  }
  // An answer on standard output, in another format or of kept columns
  // only, and more patterns, have end-to-end tests of their own; here they
  // only end as a run ends.
  const bool matrix_file = !(model.output && *model.output == "-") &&
                           (!model.format || *model.format == "csv") && model.members.empty() &&
                           model.more_patterns.empty() && model.system_members.empty() &&
                           model.changed.empty() && model.changed_from.empty();
  if (!matrix_file) {
    check(status == kExitComplete || status == kExitNoOutput || status == kExitIncomplete,
          "the run ends with one of its statuses");
    // The first list is read first: a binary one is no list at all, a cut
    // one never gives a complete answer.
    if (!options.asks_for_usage() && !model.changed_from.empty()) {
      if (model.changed_from[0] == "B.BIN") {
        check(status == kExitNoOutput, "a binary list of changes ends with status 1");
        check(console.err.find(std::string(kPrefix) +
                               "--changed-from B.BIN: not a list of changed files") !=
                  std::string::npos,
              "the binary list is named", console.err);
      }
      if (model.changed_from[0] == "L.TXT") {
        check(status != kExitComplete, "a list with a line passed over is no complete answer");
      }
    }
    return;
  }
  check(console.out.compare(0, banner.out.size(), banner.out) == 0, "the banner comes first",
        console.out);
  const std::string after = console.out.substr(banner.out.size());
  if (options.asks_for_usage()) {
    check_equal(after, usage_text(), "the usage text and nothing else");
    check_equal(console.err, option_help_text(), "the options and statuses on standard error");
    for (const ModelOption& option : kModelOptions) {
      check(console.err.find("--" + std::string(option.long_name)) != std::string::npos,
            "the help lists every option", option.long_name);
    }
    check(files.files() == files_before, "no file is written for the usage text");
    check(status == kExitComplete, "the usage text ends with status 0");
    return;
  }
  // An output that is one of the files found replaces none of them.
  const std::string input_note = std::string(kPrefix) + "the output ";
  bool output_is_input = false;
  for (std::size_t at = 0; at < console.err.size();) {
    const std::size_t end = std::min(console.err.find('\n', at), console.err.size());
    const std::string_view line = std::string_view(console.err).substr(at, end - at);
    if (line.rfind(input_note, 0) == 0 && line.find(" is the input file ") != line.npos) {
      output_is_input = true;
    }
    at = end + 1;
  }
  if (output_is_input) {
    check(model.output && files_before.count(output_file_path(*model.output)) != 0,
          "only an output that is one of the files is an input", console.err);
    check(status == kExitNoOutput, "an output that is an input ends with status 1");
    check(files.files() == files_before, "no file is written when the output is an input");
    return;
  }
  check_notes(console.err);
  const std::size_t closing = after.find(kClosingLabel);
  const bool not_found = ends_with(after, kNotFound);
  if (model.quiet && !not_found) {
    // A quiet run shows no closing line, and its notes only when it is not
    // complete.
    check(closing == std::string::npos, "a quiet run shows no closing line", after);
    check(status == kExitComplete || status == kExitIncomplete, "a quiet run wrote its matrix");
    if (status == kExitComplete) {
      check_equal(console.out, "", "a complete quiet run shows nothing");
      check_equal(console.err, "", "a complete quiet run notes nothing");
    }
    return;
  }
  const bool too_many_noted =
      console.err.rfind(kTooManyWords, 0) == 0 ||
      console.err.find("\n" + std::string(kTooManyWords)) != std::string::npos;
  check((model.words.size() > 2) == too_many_noted,
        "a note when more than two patterns are given, and only then", console.err);
  if (closing == std::string::npos) {
    check(ends_with(after, kNotFound),
          "a run without its closing line ends with the not-found line", after);
    check(status == kExitNoOutput, "a pattern that finds nothing ends with status 1");
    const std::string copy_note =
        model.words.size() > 1
            ? "no copy-member file matches " + as_noted(model.words[1])
            : "the copy-member pattern is missing: give it after the program pattern, as in "
              "mbrgrid 'src/*.cbl' 'cpy/*.cpy'";
    check(has_line_or_why(console.err, std::string(kPrefix) + "no program file matches " +
                                           as_noted(model.words[0])) ||
              has_line_or_why(console.err, std::string(kPrefix) + copy_note),
          "the pattern that found nothing is named with its pass", console.err);
    check(files.files() == files_before, "no matrix without the closing line");
    return;
  }
  // The files in memory open under their paths as listed; a pattern such as
  // "S//*" finds them under another spelling, and the opens fail.
  // Only the lines before the closing one: the output's name may hold any text.
  const bool incomplete = after.substr(0, closing).find(" >>> Terget File(") != std::string::npos;
  check(status == (incomplete ? kExitIncomplete : kExitComplete),
        "status 2 exactly when a file found could not be opened, else 0", console.out);
  FixedClock name_clock{std::string(kDate)};
  const std::string output_name =
      model.output ? *model.output : make_output_file_name(model.words[0], name_clock);
  std::string shown = as_noted(output_name);
  if (shown.size() < 32) shown.resize(32, ' ');
  check_equal(after.substr(closing), std::string(kClosingLabel) + shown + "\n",
              "the closing line is the last, with the name padded to 32");
  const std::string path = output_file_path(output_name);
  check(files.has_file(path), "the matrix is where its name says", path);
  // The name is a field of its own: quoted when it holds what would split it.
  std::string title_field = output_name;
  if (title_field.find_first_of(",\"\r\n") != std::string::npos) {
    title_field = "\"";
    for (char c : output_name) title_field += c == '"' ? std::string(2, c) : std::string(1, c);
    title_field += '"';
  }
  check(files.file(path).rfind(title_field + "," + std::string(kDate) + ",", 0) == 0,
        "the title line begins with the name and the date", files.file(path));
  // The cache, when it is none of the run's sources, is written anew.
  const std::string cache = model.cache ? output_file_path(*model.cache) : std::string();
  const bool cache_read =
      !cache.empty() && console.err.find("a file this run reads: it is neither read nor written") ==
                            std::string::npos;
  for (const auto& [other, content] : files_before) {
    if (other == path || (cache_read && other == cache)) continue;
    check(files.has_file(other) && files.file(other) == content,
          "no file but the matrix and the cache is changed", other);
  }
}

}  // namespace
}  // namespace mbrgrid::fuzz

// The entry point libFuzzer calls for each input. The bytes are viewed as characters without a
// copy, and arguments_of then makes strings of its own from them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mbrgrid::fuzz;
  const std::vector<std::string> arguments =
      arguments_of(std::string_view(reinterpret_cast<const char*>(data), size));
  mbrgrid::Options options;
  const ModelCommandLine model = check_options(arguments, options);
  for (const std::string& argument : arguments) check_output_name(argument);
  check_run(arguments, model, options);
  return 0;
}
