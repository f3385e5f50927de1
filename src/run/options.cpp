#include "run/options.h"

#include <array>
#include <charconv>

#include "platform/cores.h"

namespace mbrgrid {

namespace {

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
  options.any_case = options.sql_include = options.no_limits = true;
  return true;
}
bool set_output(Options& options, std::string_view value, std::string*) {
  options.output.emplace(value);
  return true;
}
bool set_format(Options& options, std::string_view value, std::string* error) {
  constexpr std::array<std::pair<std::string_view, OutputFormat>, 5> kFormats = {{
      {"csv", OutputFormat::kCsv},
      {"pairs", OutputFormat::kPairs},
      {"make", OutputFormat::kMake},
      {"html", OutputFormat::kHtml},
      {"list", OutputFormat::kList},
  }};
  for (const auto& [name, format] : kFormats) {
    if (value == name) {
      options.format = format;
      return true;
    }
  }
  *error = "--format takes csv, pairs, make, html or list, not '" + std::string(value) + "'";
  return false;
}
bool add_member(Options& options, std::string_view value, std::string*) {
  options.members.emplace_back(value);
  return true;
}
bool set_jobs(Options& options, std::string_view value, std::string* error) {
  unsigned jobs = 0;
  auto [end, result] = std::from_chars(value.data(), value.data() + value.size(), jobs);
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
  options.more_copy_patterns.emplace_back(value);
  return true;
}
bool add_changed(Options& options, std::string_view value, std::string*) {
  options.changed.emplace_back(value);
  return true;
}
bool add_changed_from(Options& options, std::string_view value, std::string*) {
  options.changed_from.emplace_back(value);
  return true;
}
bool set_quiet(Options& options, std::string_view, std::string*) {
  options.quiet = true;
  return true;
}

constexpr std::array<OptionSpec, 15> kOptions = {{
    {"help", 'h', "", "show this text and exit", set_help},
    {"version", 0, "", "show the version and exit", set_version},
    {"any-case", 0, "", "recognise COPY, DATA DIVISION (and SQL INCLUDE) in any letter case",
     set_any_case},
    {"sql-include", 0, "", "count EXEC SQL INCLUDE NAME as COPY NAME", set_sql_include},
    {"no-limits", 0, "", "no limit of 300 files and 4000 members; names kept whole", set_no_limits},
    {"modern", 0, "", "--any-case, --sql-include and --no-limits together", set_modern},
    {"output", 'o', "FILE", "write the output to FILE; - for standard output", set_output},
    {"format", 0, "FMT", "csv (the matrix, default), pairs, make, html or list", set_format},
    {"member", 0, "NAME", "keep only member NAME's column, any case (repeatable)", add_member},
    {"changed", 0, "PATH", "PATH changed: list programs to rebuild (repeatable)", add_changed},
    {"changed-from", 0, "FILE", "changed files listed in FILE, - for stdin (repeatable)",
     add_changed_from},
    {"jobs", 0, "N", "read and scan with N threads (default: the cores)", set_jobs},
    {"programs", 0, "PATTERN", "more programs, searched after the first pattern (repeatable)",
     add_program_pattern},
    {"copy", 0, "PATTERN", "a copy library searched after the second pattern (repeatable)",
     add_copy_pattern},
    {"quiet", 'q', "", "no banner and no line per file; a progress line on a terminal", set_quiet},
}};

const OptionSpec* find_long(std::string_view name) {
  for (const OptionSpec& spec : kOptions) {
    if (!spec.long_name.empty() && spec.long_name == name) return &spec;
  }
  return nullptr;
}

const OptionSpec* find_short(char name) {
  for (const OptionSpec& spec : kOptions) {
    if (spec.short_name != 0 && spec.short_name == name) return &spec;
  }
  return nullptr;
}

bool only_spaces(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

constexpr std::string_view kSeeHelp = "; mbrgrid --help lists the options";

}  // namespace

std::span<const OptionSpec> option_table() {
  return kOptions;
}

unsigned jobs_to_use(const Options& options) {
  constexpr unsigned kMostJobs = 16;
  if (options.jobs != 0) return options.jobs;
  const unsigned cores = available_cores();
  return cores < kMostJobs ? cores : kMostJobs;
}

bool Options::asks_for_help() const {
  if (help) return true;
  return !words.empty() && (words[0] == "/?" || words[0] == "--help" || words[0] == "-h");
}

bool read_arguments(const std::vector<std::string>& arguments, Options* options,
                    std::string* error) {
  *options = Options{};
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (options_end || argument.size() < 2 || argument[0] != '-') {
      if (!only_spaces(argument)) options->words.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    const OptionSpec* spec = nullptr;
    std::optional<std::string_view> attached;  // a value in the same argument
    std::string name;
    if (argument[1] == '-') {
      std::string_view long_name = argument.substr(2);
      std::size_t equals = long_name.find('=');
      if (equals != std::string_view::npos) {
        attached = long_name.substr(equals + 1);
        long_name = long_name.substr(0, equals);
      }
      spec = find_long(long_name);
      name = "--" + std::string(long_name);
      // A flag given a value is no option we know.
      if (spec != nullptr && spec->value_name.empty() && attached) spec = nullptr;
      if (spec == nullptr) name = std::string(argument);
    } else {
      spec = find_short(argument[1]);
      name = std::string(argument.substr(0, 2));
      if (argument.size() > 2) {
        if (spec != nullptr && !spec->value_name.empty()) {
          attached = argument.substr(2);
        } else {
          spec = nullptr;
        }
      }
      if (spec == nullptr) name = std::string(argument);
    }
    if (spec == nullptr) {
      *error = "unknown option " + name + std::string(kSeeHelp);
      return false;
    }
    std::string_view value;
    if (!spec->value_name.empty()) {
      if (attached) {
        value = *attached;
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      }
      if (value.empty()) {
        *error = "option " + name + " needs a value (" + std::string(spec->value_name) + ")" +
                 std::string(kSeeHelp);
        return false;
      }
    }
    if (!spec->apply(*options, value, error)) {
      *error += std::string(kSeeHelp);
      return false;
    }
  }
  return true;
}

}  // namespace mbrgrid
