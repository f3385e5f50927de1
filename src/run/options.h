// The command line as a value: the words and the options, read once from the
// arguments by one parser. Every option is an entry of one table, which the
// usage text lists too.
//
// Each argument is one word, taken whole, spaces inside included; empty
// arguments and those holding only spaces are passed over. Before an
// argument "--", an argument of two or more characters that begins with "-"
// is an option; after it, every argument is a word, and a lone "-" is always
// one. A long option may be shortened to any prefix that no other option
// shares; short options may be bundled (-qo FILE). An option that takes a
// value takes the next argument whatever it holds, or what follows "=" (long
// options) or the letter (short ones: -oFILE); an empty value is a missing
// one. A repeated option that holds one value keeps the last; one that
// gathers values keeps them all, in order.
#ifndef MBRGRID_RUN_OPTIONS_H_
#define MBRGRID_RUN_OPTIONS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/copy_pattern.h"
#include "scan/source_format.h"
#include "writers/answer_formats.h"

namespace mbrgrid {

struct Options {
  std::vector<std::string> words;  // the patterns, then anything after them

  bool help = false;
  bool version = false;
  bool any_case = false;     // COPY and the words around it in any case
  bool sql_include = false;  // SQL INCLUDE counts as COPY
  bool no_limits = false;    // tables grow, names are kept whole
  bool modern = false;       // --modern: also COPY over several lines
  // --source-format: the form of the sources; without it fixed, or with
  // --modern chosen per file.
  std::optional<SourceFormat> source_format;
  std::optional<std::string> output;     // -o: the output file, or "-"
  const AnswerFormat* format = nullptr;  // --format, null when not given
  std::vector<std::string> members;      // --member: the columns to keep
  unsigned jobs = 0;                     // 0: as many as the cores allow
  // --programs, and --copy and --library: more patterns, searched after the
  // first and the second word, in the order given.
  std::vector<std::string> more_program_patterns;
  std::vector<CopyPattern> more_copy_patterns;
  // --exclude: the files these patterns find are read by no pass.
  std::vector<std::string> exclude_patterns;
  // --system: the members the system provides, as wildcards of names.
  std::vector<std::string> system_members;
  bool quiet = false;  // nothing shown when the run is complete
  // --make-target: the target of each rule of the make answer.
  std::optional<std::string> make_target;
  // --cache: the file that keeps each file's scan between runs.
  std::optional<std::string> cache;
  // --changed and --changed-from: the changed files to answer for.
  std::vector<std::string> changed;
  std::vector<std::string> changed_from;

  bool asks_about_changes() const { return !changed.empty() || !changed_from.empty(); }

  // The first two words, or empty.
  std::string_view source_pattern() const { return word(0); }
  std::string_view copy_pattern() const { return word(1); }
  std::string_view word(std::size_t i) const {
    return i < words.size() ? std::string_view(words[i]) : std::string_view();
  }
  // True when help is asked for: the help option, or a first word "/?",
  // "--help" or "-h".
  bool asks_for_help() const;
  // True when the whole help is asked for on standard output: help is asked
  // for other than by "/?".
  bool asks_for_whole_help() const { return asks_for_help() && word(0) != "/?"; }
  // True when the usage text is due: help is asked for, or no word is given.
  bool asks_for_usage() const { return asks_for_help() || words.empty(); }
  // True when some --library names a library.
  bool has_libraries() const;
  // The form the sources are read in, and whether directives switch it:
  // only when a form is asked for, by --source-format or --modern.
  SourceFormat format_to_read() const {
    if (source_format) return *source_format;
    return modern ? SourceFormat::kAuto : SourceFormat::kFixed;
  }
  bool reads_directives() const { return source_format.has_value() || modern; }
};

// One entry of the option table.
struct OptionSpec {
  std::string_view long_name;   // without "--"
  char short_name;              // 0: none
  std::string_view value_name;  // empty: takes no value
  std::string_view help;        // one line of the usage text
  // Puts `value` into `options`; false with *error set when it is not one
  // the option takes.
  bool (*apply)(Options& options, std::string_view value, std::string* error);
};

// The name --source-format takes for `format`.
std::string_view source_format_name(SourceFormat format);

// Every option, in the order the usage text lists them.
std::span<const OptionSpec> option_table();

// The option of `table` that the long name `name` (without "--") stands
// for: the one of exactly that name, or else the only one whose name begins
// with it. Null when there is none or several; *candidates then holds the
// names of those several, in table order.
const OptionSpec* find_long_option(std::span<const OptionSpec> table, std::string_view name,
                                   std::vector<std::string_view>* candidates);

// The threads a run reads, scans and writes with: --jobs, or as many as the
// cores the process may use, up to 16: past that the reading of the files,
// not the work on them, sets the pace.
unsigned jobs_to_use(const Options& options);

// Reads the arguments after the program name. On a wrong command line (an
// unknown option, a missing or bad value) returns false with *error naming
// the argument; a wrong command line wins over --help and --version.
bool read_arguments(const std::vector<std::string>& arguments, Options* options,
                    std::string* error);

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_OPTIONS_H_
