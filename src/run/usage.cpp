/*
 * Builds the help text from constant tables and writes it line by line to a Console. The fixed
 * usage lines are padded to their widths while being shown; the option lines are built from
 * option_table() on each call, followed by the trailer. Both ways of showing the option help take
 * their lines from option_help_lines(), so they differ only in the console call used. No state is
 * kept between calls.
 */
#include "run/usage.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "run/options.h"

namespace mbrgrid {

namespace {

// One fixed line: its text is stored without the indent or the padding at the end, which
// show_usage adds.
struct UsageLine {
  // Length of the whole line as shown, indent included.
  std::size_t width;
  std::size_t leading_spaces;
  std::string_view text;
};

// The runs of spaces inside the texts belong to them. The extension shown is
// ".CSV", though the file gets ".MUG": the option help says so.
constexpr std::array<UsageLine, 7> kUsageLines = {{
    {72, 0, "Command format : MBRGRID Target-source-file-name  Target-copy-file-name"},
    {79, 0, "------------------------------------------------------------------------------"},
    {65, 10, "Target-source-file-name : COBOL Program Source File(s)"},
    {62, 10, "Target-copy-file-name   : COBOL Copy Source File(s)"},
    {65, 10, "Output file name is  Target-source-file-name + '.CSV'"},
    {58, 12, "Example.1  C:\\SRC\\AA*.*   ==>   C:\\SRC\\AA.CSV"},
    {62, 19, ".2  C:\\SRC\\*.*     ==>   C:\\SRC\\yymmdd.CSV"},
}};

// Evaluated by the compiler. The third line, for instance, has 10 spaces and 54 characters of
// text, 64 in all, within its width of 65.
constexpr bool usage_lines_fit() {
  for (const UsageLine& line : kUsageLines) {
    if (line.leading_spaces + line.text.size() > line.width) return false;
  }
  return true;
}
// Without this check a text edited beyond its width would still build, and the resize in
// show_usage would silently cut its end.
static_assert(usage_lines_fit());

// The column the help of each option starts in.
constexpr std::size_t kHelpColumn = 26;

// Shown as they stand, without wrapping or padding, so each line break in the help is one made
// here. An empty entry gives a blank line.
constexpr std::string_view kTrailer[] = {
    "",
    "The output is a CSV file whose name ends in .MUG (the lines above say .CSV):",
    "the directory of the first pattern, then its file name up to the first . or *",
    "(today's date yymmdd when it begins with *), then .MUG; -o FILE names another.",
    "",
    "--format pairs: CSV lines program,member,mark,via,program_file,member_file,",
    "one per marked cell (via: the member copied directly that brings in an I or",
    "B). --format make: OBJECT: PROGRAM_FILE MEMBER_FILE... rules for make.",
    "--format html: one page for a browser, with totals, sorting, a filter and",
    "the run's notes. Pairs, make and html go to standard output unless -o names",
    "a file, and -o - sends any format there; the console lines then go to",
    "standard error. --member alone means --format pairs.",
    "",
    "--make-target TEMPLATE names each make rule's target: {path} is the program",
    "file's path without its extension, {name} its file name without it, {NAME}",
    "the program's name in the matrix, as in --make-target 'obj/{name}.o'.",
    "",
    "--modern reads COPY and EXEC SQL INCLUDE as a compiler does: from a",
    "program's first line, in every division; each statement to its period over",
    "lines (so does --library); the form of each file from its column 7 (free",
    "only where code stands there), switched by >>SOURCE or $SET SOURCEFORMAT.",
    "",
    "In a directory part, ** stands for any number of directories (none, or",
    "any depth of folders; not those beginning with a period, nor links), as in",
    "mbrgrid 'app/**/*.cbl' 'app/copylib/*.cpy' --copy 'app/**/cpy/*.cpy'.",
    "A folder with * or ? stands for every folder it matches: 'app/*/cbl/*.cbl'.",
    "--exclude 'src/**/copy/**/*' leaves the files it finds out of every pass.",
    "",
    "{dir} in a copy pattern is each program's folder, searched first for the",
    "programs there, so that one run gives each application its own copybooks:",
    "mbrgrid 'app/*/cbl/*.cbl' '{dir}/../cpy/*.cpy' --copy 'common/*.cpy'.",
    "",
    "A long option may be shortened while no other begins the same (--mod);",
    "short options may be bundled (-qo deps.mk). @FILE stands for the arguments",
    "in FILE, one a line (lines beginning with # are comments), as in",
    "mbrgrid @mbrgrid.args.",
    "",
    "Exit status: 0 the output is written and complete, or this text or the",
    "version was shown; 1 no output was written (a pattern found nothing, the",
    "output could not be written, the command line was wrong); 2 the output was",
    "written but something found could not be read or held, or a --programs or",
    "--copy pattern found nothing.",
};

}  // namespace

void show_usage(Console& console) {
  for (const UsageLine& line : kUsageLines) {
    std::string text(line.leading_spaces, ' ');
    text += line.text;
    // Only ever lengthens the text, since every line is known to fit; the first line, 71
    // characters long, gets one space.
    text.resize(line.width, ' ');
    console.show_line(text);
  }
}

std::vector<std::string> option_help_lines() {
  std::vector<std::string> lines = {"", "Options:"};
  for (const OptionSpec& spec : option_table()) {
    std::string line = "  ";
    // An option with a zero short_name has no short form, and its line goes straight to the long
    // one. A value name is repeated after both forms.
    if (spec.short_name != 0) {
      line += '-';
      line += spec.short_name;
      if (!spec.value_name.empty()) {
        line += ' ';
        line += spec.value_name;
      }
      line += ", ";
    }
    line += "--";
    line += spec.long_name;
    if (!spec.value_name.empty()) {
      line += ' ';
      line += spec.value_name;
    }
    // A line of 24 characters gets two spaces and its help starts after 26; one of 25 or more also
    // gets two, and its help starts further right. The test also keeps the unsigned subtraction
    // from wrapping on a line longer than the column.
    line += line.size() + 1 < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : "  ";
    line += spec.help;
    lines.push_back(std::move(line));
  }
  // The range insert constructs a std::string from each string_view, a conversion that is explicit
  // and would not happen by assignment.
  lines.insert(lines.end(), std::begin(kTrailer), std::end(kTrailer));
  return lines;
}

void show_option_help(Console& console) {
  for (const std::string& line : option_help_lines()) console.warn(line);
}

void show_help(Console& console) {
  show_usage(console);
  for (const std::string& line : option_help_lines()) console.show_line(line);
}

}  // namespace mbrgrid
