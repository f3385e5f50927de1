/*
 * Turns the command-line words into an Options. Each option is a row of one table, which pairs its
 * names and help text with a function that stores its value. read_arguments walks the words and
 * hands those that begin with "-" to the long or the short reader; these find the row, fetch a
 * value if the row names one, moving the shared index past it, and call the row's function. The
 * first failure ends the reading with a message. Words that are not options are kept in order for
 * the patterns.
 */
#include "run/options.h"

#include <array>
#include <charconv>

#include "platform/cores.h"
#include "scan/name.h"
#include "writers/make_target.h"

namespace mbrgrid {

namespace {

// The functions from here on share one signature so that a table row can point to any of them. The
// flags ignore the value and the error and only switch on, so repeating a flag or changing the
// order of flags makes no difference.
bool set_help(Options& options, std::string_view, std::string*) {
  options.help = true;
  return true;
}
bool set_version(Options& options, std::string_view, std::string*) {
  options.version = true;
  return true;
}
bool set_any_case(Options& options, std::string_view, std::string*) {
  options.any_case = true;
  return true;
}
bool set_sql_include(Options& options, std::string_view, std::string*) {
  options.sql_include = true;
  return true;
}
bool set_no_limits(Options& options, std::string_view, std::string*) {
  options.no_limits = true;
  return true;
}
bool set_modern(Options& options, std::string_view, std::string*) {
  // source_format is not written here, so a --source-format given before or after --modern keeps
  // its value.
  options.any_case = options.sql_include = options.no_limits = options.modern = true;
  return true;
}
// Read in both directions: set_source_format goes from name to value, source_format_name from
// value to name.
constexpr std::array<std::pair<std::string_view, SourceFormat>, 4> kSourceFormats = {{
    {"fixed", SourceFormat::kFixed},
    {"variable", SourceFormat::kVariable},
    {"free", SourceFormat::kFree},
    {"auto", SourceFormat::kAuto},
}};

bool set_source_format(Options& options, std::string_view value, std::string* error) {
  // The match is exact, letter case included. On an unknown name source_format stays as it was.
  for (const auto& [name, format] : kSourceFormats) {
    if (value == name) {
      options.source_format = format;
      return true;
    }
  }
  *error = "--source-format takes fixed, variable, free or auto, not '" + std::string(value) + "'";
  return false;
}
bool set_output(Options& options, std::string_view value, std::string*) {
  // A repeated --output replaces the earlier one, unlike the repeatable options, which append to a
  // list.
  options.output.emplace(value);
  return true;
}
bool set_format(Options& options, std::string_view value, std::string* error) {
  // The pointer is null when the name is not found; the false returned below then ends the
  // reading.
  options.format = find_answer_format(value);
  if (options.format != nullptr) return true;
  *error = "--format takes " + answer_format_names() + ", not '" + std::string(value) + "'";
  return false;
}
bool add_member(Options& options, std::string_view value, std::string*) {
  options.members.emplace_back(value);
  return true;
}
bool set_jobs(Options& options, std::string_view value, std::string* error) {
  unsigned jobs = 0;
  // Reading into an unsigned takes no sign and no leading space, and a number too large gives an
  // error instead of wrapping. For "4x" it reads 4 and stops at the x, which the comparison of end
  // refuses.
  auto [end, result] = std::from_chars(value.data(), value.data() + value.size(), jobs);
  // 0 is refused because Options keeps 0 for "not given", which jobs_to_use replaces by a number
  // made from the cores.
  if (result != std::errc() || end != value.data() + value.size() || jobs == 0) {
    *error = "--jobs takes a whole number of at least 1, not '" + std::string(value) + "'";
    return false;
  }
  options.jobs = jobs;
  return true;
}

bool add_program_pattern(Options& options, std::string_view value, std::string*) {
  options.more_program_patterns.emplace_back(value);
  return true;
}
bool add_copy_pattern(Options& options, std::string_view value, std::string*) {
  // The empty library name marks a pattern that came from --copy; has_libraries tells the two
  // kinds apart by it.
  options.more_copy_patterns.push_back(CopyPattern{std::string(value), std::string()});
  return true;
}
// NAME=PATTERN: the first "=" separates, so a pattern may hold one.
bool add_library(Options& options, std::string_view value, std::string* error) {
  const std::size_t equals = value.find('=');
  // Refuses a missing "=", an empty name, an empty pattern and a name of spaces only.
  if (equals == std::string_view::npos || equals == 0 || equals + 1 == value.size() ||
      value.substr(0, equals).find_first_not_of(' ') == std::string_view::npos) {
    *error = "--library takes NAME=PATTERN, not '" + std::string(value) + "'";
    return false;
  }
  // A library is one folder list for every program: COPY X OF NAME names it.
  if (value.substr(equals + 1).find("{dir}") != std::string_view::npos) {
    *error = "--library takes no {dir} pattern; --copy '" + std::string(value.substr(equals + 1)) +
             "' searches each program's folder";
    return false;
  }
  options.more_copy_patterns.push_back(CopyPattern{std::string(value.substr(equals + 1)),
                                                   in_ascii_capitals(value.substr(0, equals))});
  return true;
}
bool add_exclude_pattern(Options& options, std::string_view value, std::string*) {
  options.exclude_patterns.emplace_back(value);
  return true;
}
bool add_system_member(Options& options, std::string_view value, std::string*) {
  options.system_members.emplace_back(value);
  return true;
}
bool add_changed(Options& options, std::string_view value, std::string*) {
  options.changed.emplace_back(value);
  return true;
}
bool add_changed_from(Options& options, std::string_view value, std::string*) {
  // A "-" is stored like any other name; gather_changes is what reads it as standard input.
  options.changed_from.emplace_back(value);
  return true;
}
bool set_quiet(Options& options, std::string_view, std::string*) {
  options.quiet = true;
  return true;
}
bool set_make_target(Options& options, std::string_view value, std::string* error) {
  // On failure the check's own reason is in *error and gets the option's name in front.
  if (!check_make_target(value, error)) {
    *error = "--make-target: " + *error;
    return false;
  }
  options.make_target.emplace(value);
  return true;
}
bool set_cache(Options& options, std::string_view value, std::string* error) {
  if (value.empty()) {
    *error = "--cache needs the name of a file";
    return false;
  }
  options.cache.emplace(value);
  return true;
}

// Sized by its rows, so that an option is one row and nothing else.
constexpr OptionSpec kOptions[] = {
    {"help", 'h', "", "show this text and exit", set_help},
    {"version", 0, "", "show the version and exit", set_version},
    {"any-case", 0, "", "recognise COPY, DATA DIVISION (and SQL INCLUDE) in any letter case",
     set_any_case},
    {"sql-include", 0, "", "count EXEC SQL INCLUDE NAME as COPY NAME", set_sql_include},
    {"no-limits", 0, "", "no limit of 300 files and 4000 members; names kept whole", set_no_limits},
    {"modern", 0, "", "the three above, --source-format auto, COPY over lines", set_modern},
    {"source-format", 0, "FORM", "fixed (default), variable, free or auto", set_source_format},
    {"output", 'o', "FILE", "write the output to FILE; - for standard output", set_output},
    {"format", 0, "FMT", "csv (default), pairs, make, html, json, dot or list", set_format},
    {"member", 0, "NAME", "keep only member NAME's column, any case (repeatable)", add_member},
    {"changed", 0, "PATH", "PATH changed: list programs to rebuild (repeatable)", add_changed},
    {"changed-from", 0, "FILE", "the changed files in FILE, - for stdin (repeatable)",
     add_changed_from},
    {"jobs", 'j', "N", "read and scan with N threads (default: the cores)", set_jobs},
    {"programs", 0, "PATTERN", "more programs, searched after the first pattern (repeatable)",
     add_program_pattern},
    {"copy", 0, "PATTERN", "a copy library searched after the second pattern (repeatable)",
     add_copy_pattern},
    {"library", 0, "NAME=PATTERN", "library NAME for COPY X OF NAME, as --copy (repeatable)",
     add_library},
    {"exclude", 0, "PATTERN", "files PATTERN finds are read by no pass (repeatable)",
     add_exclude_pattern},
    {"system", 0, "PATTERN", "system members: never reported missing (repeatable)",
     add_system_member},
    {"quiet", 'q', "", "nothing shown when complete; progress on a terminal", set_quiet},
    {"make-target", 0, "TEMPLATE", "the target of each make rule (default {path}.o)",
     set_make_target},
    {"cache", 0, "FILE", "keep each file's scan in FILE: a repeat run reads what changed",
     set_cache},
};

const OptionSpec* find_short(char name) {
  for (const OptionSpec& spec : kOptions) {
    // A short_name of 0 means the option has no letter; the first test keeps a zero byte in an
    // argument from matching such a row.
    if (spec.short_name != 0 && spec.short_name == name) return &spec;
  }
  return nullptr;
}

bool only_spaces(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Added by read_arguments to whatever message a failure left, so the functions of the single
// options do not carry it.
constexpr std::string_view kSeeHelp = "; mbrgrid --help lists the options";

// Gives `spec` its value: `attached` when the argument held one, or else the
// next argument, whatever it holds. `name` is the option as messages name it.
bool take_value(const OptionSpec& spec, const std::string& name,
                std::optional<std::string_view> attached, const std::vector<std::string>& arguments,
                std::size_t& i, Options& options, std::string* error) {
  std::string_view value;
  if (attached) {
    value = *attached;
  } else if (i + 1 < arguments.size()) {
    // The step of i is seen by the loop in read_arguments, which would otherwise read the value
    // again as a word or an option. The value may begin with "-": "--output --quiet" names a file
    // "--quiet".
    value = arguments[++i];
  }
  // One test for three cases: no argument is left, nothing follows the "=", or the next argument
  // is empty. An option's function therefore gets no empty value from here.
  if (value.empty()) {
    *error = "option " + name + " needs a value (" + std::string(spec.value_name) + ")";
    return false;
  }
  return spec.apply(options, value, error);
}

// arguments[i], which begins with "--": the whole name of an option or a
// prefix of one only, then the value after "=" or in the next argument.
bool read_long_option(const std::vector<std::string>& arguments, std::size_t& i, Options& options,
                      std::string* error) {
  const std::string_view argument = arguments[i];
  std::string_view long_name = argument.substr(2);
  std::optional<std::string_view> attached;
  if (std::size_t equals = long_name.find('='); equals != std::string_view::npos) {
    attached = long_name.substr(equals + 1);
    long_name = long_name.substr(0, equals);
  }
  std::vector<std::string_view> candidates;
  // An empty name, as in "--=x", is a prefix of every option; it skips the search and is reported
  // as unknown, not as ambiguous.
  const OptionSpec* spec =
      long_name.empty() ? nullptr : find_long_option(kOptions, long_name, &candidates);
  if (spec == nullptr && candidates.size() > 1) {
    *error = "option --" + std::string(long_name) + " is ambiguous: it may be ";
    // "--s" fits three rows and gives "--sql-include, --source-format or --system".
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      if (k > 0) *error += k + 1 == candidates.size() ? " or " : ", ";
      *error += "--" + std::string(candidates[k]);
    }
    return false;
  }
  // A flag given a value is no option we know.
  if (spec == nullptr || (spec->value_name.empty() && attached)) {
    *error = "unknown option " + std::string(argument);
    return false;
  }
  // Taken from the row and not from the argument, so a shortened "--out=" is reported as "option
  // --output needs a value (FILE)".
  const std::string name = "--" + std::string(spec->long_name);
  if (spec->value_name.empty()) return spec->apply(options, {}, error);
  return take_value(*spec, name, attached, arguments, i, options, error);
}

// arguments[i], which begins with one "-": letters of options that take no
// value, the last of them perhaps one that does, its value the rest of the
// argument or the next one (-qo deps.mk, -qodeps.mk).
bool read_short_options(const std::vector<std::string>& arguments, std::size_t& i, Options& options,
                        std::string* error) {
  const std::string_view argument = arguments[i];
  // Starts after the "-". For "-qodeps.mk" the q is applied and the loop goes on; the o then takes
  // "deps.mk" and ends the argument.
  for (std::size_t k = 1; k < argument.size(); ++k) {
    const OptionSpec* spec = find_short(argument[k]);
    if (spec == nullptr) {
      // A byte of a character beyond ASCII names nothing alone.
      const bool ascii = static_cast<unsigned char>(argument[k]) < 0x80;
      *error = "unknown option ";
      // "-x" is reported as "-x", and "-qx" as "-x in -qx", which shows where the letter stood.
      // For a byte beyond ASCII the whole argument is shown, since the byte alone would be a
      // broken character.
      if (ascii) *error += std::string{'-', argument[k]};
      if (!ascii || argument.size() > 2) *error += (ascii ? " in " : "") + std::string(argument);
      return false;
    }
    const std::string name{'-', spec->short_name};
    if (spec->value_name.empty()) {
      if (!spec->apply(options, {}, error)) return false;
      continue;
    }
    std::optional<std::string_view> attached;
    // Left empty when the letter is the last one, which sends take_value to the next argument. No
    // "=" is split off here: "-o=x" gives the value "=x".
    if (k + 1 < argument.size()) attached = argument.substr(k + 1);
    return take_value(*spec, name, attached, arguments, i, options, error);
  }
  return true;
}

}  // namespace

std::string_view source_format_name(SourceFormat format) {
  for (const auto& [name, each] : kSourceFormats) {
    if (each == format) return name;
  }
  // Reached only by a value that has no row in kSourceFormats.
  return "fixed";
}

std::span<const OptionSpec> option_table() {
  return kOptions;
}

// Returns the row with exactly this name, or the only row whose name begins with it. With null,
// *candidates tells why: empty for an unknown name, several for an ambiguous one. After an exact
// match it may hold longer names met earlier, so it has meaning only with null.
const OptionSpec* find_long_option(std::span<const OptionSpec> table, std::string_view name,
                                   std::vector<std::string_view>* candidates) {
  candidates->clear();
  const OptionSpec* only = nullptr;
  for (const OptionSpec& spec : table) {
    // Without this --changed could not be given at all, being a prefix of --changed-from too.
    if (spec.long_name == name) return &spec;  // the whole name wins over longer ones
    if (spec.long_name.starts_with(name)) {
      // Overwritten by each further match, so it counts only when the list ends with a single
      // name.
      only = &spec;
      candidates->push_back(spec.long_name);
    }
  }
  return candidates->size() == 1 ? only : nullptr;
}

unsigned jobs_to_use(const Options& options) {
  constexpr unsigned kMostJobs = 16;
  // A number that was asked for is taken as it is, even above 16. Only the default is capped: 8
  // cores give 8 threads, 64 give 16.
  if (options.jobs != 0) return options.jobs;
  const unsigned cores = available_cores();
  return cores < kMostJobs ? cores : kMostJobs;
}

bool Options::asks_for_help() const {
  if (help) return true;
  // "/?" does not begin with "-" and so arrives as a word. "--help" and "-h" get here as words
  // only after a "--", since before it they set the flag.
  return !words.empty() && (words[0] == "/?" || words[0] == "--help" || words[0] == "-h");
}

bool Options::has_libraries() const {
  for (const CopyPattern& pattern : more_copy_patterns) {
    if (!pattern.library.empty()) return true;
  }
  return false;
}

// Starts from a fresh Options, so nothing of an earlier reading stays. After false, *options holds
// what was applied before the failure, and *error is written only then.
bool read_arguments(const std::vector<std::string>& arguments, Options* options,
                    std::string* error) {
  *options = Options{};
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    // The size is tested before the first character is read, and it lets a lone "-" through as a
    // word.
    if (options_end || argument.size() < 2 || argument[0] != '-') {
      // A word that is empty or all spaces is dropped, so it does not take the place of a pattern.
      if (!only_spaces(argument)) options->words.emplace_back(argument);
      continue;
    }
    // Only the first "--" ends the options; a later one fails the test above and is kept as a
    // word.
    if (argument == "--") {
      options_end = true;
      continue;
    }
    // Both readers get i by reference and may move it onto the value they took; the loop's own
    // step then goes past it.
    const bool ok = argument[1] == '-' ? read_long_option(arguments, i, *options, error)
                                       : read_short_options(arguments, i, *options, error);
    if (!ok) {
      *error += kSeeHelp;
      return false;
    }
  }
  return true;
}

}  // namespace mbrgrid
