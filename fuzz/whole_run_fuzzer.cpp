// A whole run over a small tree of files made from the fuzz input: programs,
// copy members copying one another to any depth, cycles among them.
//
// The input is text. A line "@P NAME" starts a program file S/NAME, "@C NAME"
// a copy-member file C/NAME; the lines after it are the file's content.
// "@MANY N" adds N COPY statements of distinct members (300 at most) to the
// current file,
// "@SAME" makes both patterns S/*, so that every file is read in both passes,
// "@BREAK N" makes reading the current file fail once N bytes are read, and
// "@FAIL N" makes the matrix file fail once N bytes are written, and
// "@CACHE" also makes the run three times with a scan cache, to the matrix
// file and to standard output, each after the first (which says the cache
// is new) giving what the same run without it gives on a twin of the tree:
// runs the cache remembers among them. Files whose names end in .MUG are
// the tool's own output and are passed over.
//
// From the file and member tables the two passes leave (made again here by
// the same steps as the run, on a copy of the tree), a plain model works out
// which entries programs reach and the marks of every row; the matrix must be
// that model's, byte for byte: every column has its heading name (up to the
// heading's own cut), a mark is "B" only where the program copies the member
// and reaches it through another, "D" only where it copies it, every marked
// member is reached, and the counts of the title line are right. The console
// lines must be those of the tree, a cycle of COPY statements must be
// named on stderr, and the exit status must say how the run ended: 1 when a
// pass finds nothing or the matrix cannot be written, 2 when a file could not
// be read to its end, 0 otherwise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "answer/column_numbering.h"
#include "answer/file_order.h"
#include "files/process_files.h"
#include "fuzz_check.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "run/run_driver.h"
#include "scan/member_files.h"
#include "scan/name.h"
#include "scan/reach_marking.h"
#include "scan/table_ops.h"
#include "scan/tables.h"
#include "support/capturing_console.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"

namespace mbrgrid::fuzz {
namespace {

constexpr std::string_view kDate = "240305";
constexpr std::string_view kMatrix = "S/240305.MUG";
constexpr std::size_t kMostFiles = 40;
// Enough for a heading longer than its 2300 characters, and few enough that
// runs stay fast: the scan walks a file's entries for every COPY. A full
// member table is left to the unit and end-to-end tests.
constexpr std::size_t kMostManyCopies = 600;
constexpr std::size_t kMostManyAtOnce = 300;
constexpr std::size_t kHeadingWidth = 2300;
constexpr std::string_view kOverflowLine = ">>>>> Internal Table Overflow\n";
constexpr std::string_view kRecursivePrefix = "mbrgrid: recursive COPY: ";

struct FuzzTree {
  std::map<std::string, std::string> files;   // path to content
  std::map<std::string, std::size_t> breaks;  // path to the bytes read before a failure
  bool same_patterns = false;
  bool with_cache = false;
  bool output_fails = false;
  std::size_t output_limit = 0;
};

// A file name the search reports as it is: capitals, digits, a few marks
// and control bytes (ESC, SOH, a tab, DEL: the console shows each as "?"),
// at most 12 characters, not hidden.
std::string clean_name(std::string_view raw) {
  std::string name;
  for (char c : raw) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    bool kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                c == '$' || c == '#' || c == '\x1b' || c == '\x01' || c == '\t' || c == '\x7f';
    if (kept && name.size() < 12) name += c;
  }
  if (name.empty() || name[0] == '.') name.insert(0, "X");
  return name.substr(0, 12);
}

std::size_t number(std::string_view digits) {
  std::size_t value = 0;
  for (std::size_t i = 0; i < digits.size() && i < 6 && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::size_t>(digits[i] - '0');
  }
  return value;
}

FuzzTree parse_tree(std::string_view input) {
  FuzzTree tree;
  std::vector<std::pair<std::string, bool>> headers;  // name, copy member
  std::vector<std::string> contents;
  std::map<std::size_t, std::size_t> breaks;  // header to the bytes read before a failure
  std::size_t many = 0;
  std::string* current = nullptr;
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    const bool ended = end != std::string_view::npos;
    std::string_view line = input.substr(start, (ended ? end : input.size()) - start);
    start = ended ? end + 1 : input.size();
    if (line.rfind("@P ", 0) == 0 || line.rfind("@C ", 0) == 0) {
      current = nullptr;
      if (headers.size() == kMostFiles) continue;
      headers.emplace_back(clean_name(line.substr(3)), line[1] == 'C');
      contents.emplace_back();
      current = &contents.back();
    } else if (line == "@SAME") {
      tree.same_patterns = true;
    } else if (line == "@CACHE") {
      tree.with_cache = true;
    } else if (line.rfind("@BREAK ", 0) == 0 && current != nullptr) {
      breaks[headers.size() - 1] = number(line.substr(7));
    } else if (line.rfind("@FAIL ", 0) == 0) {
      tree.output_fails = true;
      tree.output_limit = number(line.substr(6));
    } else if (line.rfind("@MANY ", 0) == 0 && current != nullptr) {
      std::size_t count =
          std::min({number(line.substr(6)), kMostManyAtOnce, kMostManyCopies - many});
      for (std::size_t i = 0; i < count; ++i, ++many) {
        *current += "       COPY M" + std::to_string(1000 + many) + ".\n";
      }
    } else if (current != nullptr) {
      *current += line;
      if (ended) *current += '\n';
    }
  }
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const bool in_copy_directory = headers[i].second && !tree.same_patterns;
    const std::string path = (in_copy_directory ? "C/" : "S/") + headers[i].first;
    tree.files[path] += contents[i];
    if (breaks.count(i) != 0) tree.breaks[path] = breaks[i];
  }
  if (tree.output_fails) tree.files.emplace(kMatrix, "the previous matrix\r\n");
  return tree;
}

// A name the tool gives its output: passed over in both passes.
bool is_matrix_name(std::string_view name) {
  if (name.size() < 4) return false;
  std::string end(name.substr(name.size() - 4));
  for (char& c : end) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return end == ".MUG";
}

// The names in a directory, in the order the search delivers them; those of
// the tool's output apart.
std::vector<std::string> names_in(const FuzzTree& tree, std::string_view directory,
                                  bool matrix_names) {
  std::vector<std::string> names;
  for (const auto& [path, content] : tree.files) {
    if (path.compare(0, directory.size(), directory) != 0) continue;
    std::string name = path.substr(directory.size());
    if (is_matrix_name(name) == matrix_names) names.push_back(name);
  }
  return names;  // a std::map keeps them in ascending byte order
}

// Whether reading the file at `path` fails: the bytes before the failure are
// read, and the file does not end before them, at its size or at a 0x1A.
bool read_fails(const FuzzTree& tree, const std::string& path) {
  auto failure = tree.breaks.find(path);
  if (failure == tree.breaks.end()) return false;
  const std::string& content = tree.files.at(path);
  return failure->second <= content.size() && content.find('\x1A') >= failure->second;
}

// A name as the console shows it: each control byte as "?".
std::string console_text(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

std::string progress(std::string_view name) {
  std::string field = console_text(name);
  field.resize(std::max<std::size_t>(field.size(), 32), ' ');
  return ">> " + field + "  is processing. << complete.\n";
}

std::string three_digits(std::size_t value) {
  std::string text = std::to_string(1000 + value % 1000);
  return text.substr(1);
}

std::string trim_right(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A name as the matrix shows it: padded to 8 characters.
std::string name_text(const std::string& name) {
  return shown_name(name);
}

// A field of the matrix: in quotation marks, each one inside doubled, when
// it holds a comma, a quotation mark, CR or LF.
std::string csv_text(const std::string& field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// The fields of a line of the matrix, read back.
std::vector<std::string> csv_fields(std::string_view line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// A run of member entries, first to last; empty when first is 0.
struct Run {
  std::size_t first = 0;
  std::size_t last = 0;
};

// The plain model of reach and marks, over the tables the run left.
class Model {
 public:
  Model(const Tables& tables, std::vector<std::string> copy_names)
      : tables_(tables), copy_names_(std::move(copy_names)) {}

  // The copy-member file a COPY of `member` brings in: the first, in the
  // order of the copy pass, whose base name is the member's name; it leads on
  // only when it has member entries.
  std::optional<std::size_t> file_of(const std::string& member) const {
    for (const std::string& name : copy_names_) {
      if (!same_name(kept_name(name.substr(0, name.find('.')), false), member)) continue;
      std::size_t entry = copy_entry(name);
      if (tables_.files.at(entry).first_member == 0) return std::nullopt;
      return entry;
    }
    return std::nullopt;
  }

  // A copy-member file covers its run, or only its first entry when its
  // scan was stopped.
  Run copy_run(std::size_t file) const {
    const FileEntry& entry = tables_.files.at(file);
    return {entry.first_member, std::max(entry.first_member, entry.last_member)};
  }

  // A program's own entries; none when its scan was stopped.
  Run program_run(std::size_t file) const {
    const FileEntry& entry = tables_.files.at(file);
    if (entry.first_member == 0 || entry.last_member < entry.first_member) return {};
    return {entry.first_member, entry.last_member};
  }

  // The entries of the files a program reaches through its COPY statements,
  // each file entered once.
  std::set<std::size_t> indirect_entries(std::size_t program) const {
    std::set<std::size_t> reached;
    std::set<std::size_t> entered;
    std::vector<std::size_t> pending;
    Run own = program_run(program);
    for (std::size_t k = own.first; own.first != 0 && k <= own.last; ++k) pending.push_back(k);
    while (!pending.empty()) {
      std::size_t entry = pending.back();
      pending.pop_back();
      std::optional<std::size_t> file = file_of(tables_.members.at(entry).member_name);
      if (!file || !entered.insert(*file).second) continue;
      Run run = copy_run(*file);
      for (std::size_t j = run.first; j <= run.last; ++j) {
        reached.insert(j);
        pending.push_back(j);
      }
    }
    return reached;
  }

  // Whether a COPY cycle can be met from a program: depth first over the
  // files, a file met again while it is still being walked.
  bool has_cycle() const {
    std::map<std::size_t, int> state;  // 1 on the path, 2 done
    for (std::size_t i = 1; i <= tables_.file_count(); ++i) {
      if (tables_.files.at(i).kind == FileKind::kCopyMember) continue;
      Run own = program_run(i);
      for (std::size_t k = own.first; own.first != 0 && k <= own.last; ++k) {
        if (cycle_from(k, state)) return true;
      }
    }
    return false;
  }

 private:
  std::size_t copy_entry(const std::string& name) const {
    for (std::size_t i = 1; i <= tables_.file_count(); ++i) {
      const FileEntry& entry = tables_.files.at(i);
      if (entry.kind == FileKind::kCopyMember && entry.file_name == name) return i;
    }
    fail("every copy-member file has its entry", name);
  }

  bool cycle_from(std::size_t entry, std::map<std::size_t, int>& state) const {
    std::optional<std::size_t> file = file_of(tables_.members.at(entry).member_name);
    if (!file) return false;
    int& mark = state[*file];
    if (mark == 1) return true;
    if (mark == 2) return false;
    mark = 1;
    Run run = copy_run(*file);
    for (std::size_t j = run.first; j <= run.last; ++j) {
      if (cycle_from(j, state)) return true;
    }
    state[*file] = 2;
    return false;
  }

  const Tables& tables_;
  std::vector<std::string> copy_names_;
};

struct ExpectedMatrix {
  std::string text;
  std::vector<std::string> columns;
};

// What the run's stages gave after the passes.
struct Stages {
  std::unique_ptr<Tables> tables;
  std::unique_ptr<ReachMarks> marks;
  ColumnNumbers numbers;
  std::vector<std::uint32_t> order;  // the files in row order
};

ExpectedMatrix expected_matrix(const Tables& tables, const Model& model, const Stages& stages) {
  std::vector<std::set<std::size_t>> indirect(tables.file_count() + 1);
  std::set<std::size_t> reached;
  for (std::size_t i = 1; i <= tables.file_count(); ++i) {
    if (tables.files.at(i).kind == FileKind::kCopyMember) continue;
    indirect[i] = model.indirect_entries(i);
    reached.insert(indirect[i].begin(), indirect[i].end());
    Run own = model.program_run(i);
    for (std::size_t k = own.first; own.first != 0 && k <= own.last; ++k) reached.insert(k);
  }
  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    check(stages.marks->reached(i) == (reached.count(i) != 0),
          "an entry is marked reached exactly when a program reaches it", std::to_string(i));
  }

  ExpectedMatrix matrix;
  for (std::size_t entry : reached) matrix.columns.push_back(tables.members.at(entry).member_name);
  std::sort(matrix.columns.begin(), matrix.columns.end(), name_less);
  matrix.columns.erase(std::unique(matrix.columns.begin(), matrix.columns.end(), same_name),
                       matrix.columns.end());
  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    const std::string& name = tables.members.at(i).member_name;
    auto column = std::lower_bound(matrix.columns.begin(), matrix.columns.end(), name, name_less);
    const bool has_column = column != matrix.columns.end() && same_name(*column, name);
    const std::uint32_t number =
        has_column ? static_cast<std::uint32_t>(column - matrix.columns.begin() + 1) : kNoColumn;
    check(stages.numbers.column[i] == number,
          "an entry's column is its name's place among the reached names", name_text(name));
  }

  std::string text = std::string(kMatrix) + "," + std::string(kDate) + "," +
                     three_digits(tables.file_count()) + "," + three_digits(matrix.columns.size()) +
                     "\r\n";
  std::string heading;
  for (const std::string& column : matrix.columns) {
    if (heading.size() >= kHeadingWidth) break;
    heading += ',';
    const std::string piece = csv_text(name_text(column));
    // A quoted name that does not fit whole is left out.
    if (piece[0] == '"' && heading.size() + piece.size() > kHeadingWidth) continue;
    heading += piece;
  }
  heading.resize(std::min(heading.size(), kHeadingWidth));
  text += trim_right(heading) + "\r\n";
  for (std::size_t i : stages.order) {
    const FileEntry& file = tables.files.at(i);
    if (file.kind == FileKind::kCopyMember) continue;
    std::set<std::string> direct_names;
    std::set<std::string> indirect_names;
    Run own = model.program_run(i);
    for (std::size_t k = own.first; own.first != 0 && k <= own.last; ++k) {
      direct_names.insert(name_text(tables.members.at(k).member_name));
    }
    for (std::size_t j : indirect[i])
      indirect_names.insert(name_text(tables.members.at(j).member_name));
    std::string row = csv_text(name_text(file.base_name));
    for (const std::string& column : matrix.columns) {
      const bool direct = direct_names.count(name_text(column)) != 0;
      const bool through = indirect_names.count(name_text(column)) != 0;
      row += ',';
      row += direct ? (through ? 'B' : 'D') : (through ? 'I' : ' ');
    }
    text += trim_right(row) + "\r\n";
  }
  matrix.text = text;
  return matrix;
}

// The properties of the matrix as written, read back from its text.
void check_matrix_properties(std::string_view text, const Tables& tables,
                             const ExpectedMatrix& expected, const Model& model,
                             const Stages& stages) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    check(end != std::string_view::npos, "every line ends with CR LF", text);
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  check(lines.size() >= 2, "a title line and a heading line", text);
  const std::size_t columns = expected.columns.size();
  check_equal(lines[0].substr(lines[0].size() - 7),
              three_digits(tables.file_count()) + "," + three_digits(columns),
              "the title line counts the files read and the columns");

  // The heading's fields up to its cut: the empty one, then a name a column.
  const std::vector<std::string> heading = csv_fields(lines[1]);
  std::size_t width = 0;
  for (std::size_t c = 1; c <= columns; ++c) {
    const std::string name = name_text(expected.columns[c - 1]);
    const std::string piece = csv_text(name);
    if (width + 1 > kHeadingWidth) break;
    check(c < heading.size(), "every column up to the cut has its field", lines[1]);
    // The line's last field has lost its trailing spaces.
    const bool last = c + 1 == heading.size();
    std::string expected_field = name;
    if (width + 1 + piece.size() > kHeadingWidth) {
      // Cut: an unquoted name keeps what fits, a quoted one nothing.
      expected_field = piece[0] == '"' ? "" : name.substr(0, kHeadingWidth - width - 1);
    }
    check_equal(last ? trim_right(heading[c]) : heading[c],
                last ? trim_right(expected_field) : expected_field,
                "every column has its heading name, up to the heading's cut");
    width += 1 + piece.size();
  }

  std::set<std::string> reached_names;
  for (std::size_t e = 1; e <= tables.member_count(); ++e) {
    if (stages.marks->reached(e)) {
      reached_names.insert(name_text(tables.members.at(e).member_name));
    }
  }
  std::size_t row = 2;
  for (std::size_t i : stages.order) {
    if (tables.files.at(i).kind == FileKind::kCopyMember) continue;
    check(row < lines.size(), "a line for every program", text);
    // The cells as the unquoted row would hold them: the name field's eight
    // characters, then "," and a mark for each column.
    std::vector<std::string> fields = csv_fields(lines[row++]);
    check(fields.size() <= 1 + columns, "a cell for every column and no more", lines[row - 1]);
    std::string cells = std::string(8, ' ');
    for (std::size_t f = 1; f < fields.size(); ++f) {
      check(fields[f].size() == 1 || (f + 1 == fields.size() && fields[f].empty()),
            "a cell is one mark", lines[row - 1]);
      cells += ',' + (fields[f].empty() ? std::string(" ") : fields[f]);
    }
    cells.resize(8 + 2 * columns, ' ');
    std::set<std::string> direct;
    Run own = model.program_run(i);
    for (std::size_t k = own.first; own.first != 0 && k <= own.last; ++k) {
      direct.insert(name_text(tables.members.at(k).member_name));
    }
    std::set<std::string> through;
    for (std::size_t j : model.indirect_entries(i)) {
      through.insert(name_text(tables.members.at(j).member_name));
    }
    for (std::size_t c = 1; c <= columns; ++c) {
      const std::string name = name_text(expected.columns[c - 1]);
      const char mark = cells[8 + 2 * c - 1];
      check(cells[8 + 2 * c - 2] == ',', "cells are separated by commas", cells);
      const bool copies = direct.count(name) != 0;
      const bool reaches = through.count(name) != 0;
      if (mark == 'B')
        check(copies && reaches, "B: copied directly and reached through another", name);
      if (mark == 'D') check(copies && !reaches, "D: copied directly only", name);
      if (mark == 'I') check(!copies && reaches, "I: reached through another only", name);
      if (mark == ' ') check(!copies && !reaches, "blank: not used", name);
      check(mark == 'B' || mark == 'D' || mark == 'I' || mark == ' ', "marks are B, D, I or blank",
            cells);
      if (mark != ' ') {
        check(reached_names.count(name) != 0, "every marked member is reached", name);
      }
    }
  }
  check(row == lines.size(), "no line but the programs' after the heading", text);
}

void check_cycle_lines(const std::string& err, bool cycle) {
  bool named = false;
  for (std::size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
    std::string line = err.substr(at, err.find('\n', at) - at);
    check(line.rfind("mbrgrid: ", 0) == 0, "our own lines name the tool", err);
    if (line.rfind(kRecursivePrefix, 0) != 0) continue;
    named = true;
    std::string path = line.substr(kRecursivePrefix.size());
    std::string first = path.substr(0, path.find(" -> "));
    std::string last = path.substr(path.rfind(" -> ") + 4);
    check(path.find(" -> ") != std::string::npos && first == last,
          "a cycle is named from a member back to it", line);
  }
  check(named == cycle, "a COPY cycle met from a program is named, and only then", err);
}

// The tables of the run over `tree`, made by the run's own steps up to the
// matrix: both passes, the reach marks, the column numbers, the row order.
Stages stages_of(const FuzzTree& tree, std::string_view copy_pattern) {
  MemoryFileSystem files;
  for (const auto& [path, content] : tree.files) files.add_file(path, content);
  for (const auto& [path, bytes] : tree.breaks) files.fail_read(path, bytes);
  CapturingConsole console;
  ProcessRequest request;
  request.source_pattern = "S/*";
  request.copy_pattern = copy_pattern;
  FileId output_id;
  if (files.file_id(std::string(kMatrix), &output_id)) request.output_id = output_id;
  Diagnostics diagnostics(console);
  Processed processed = process_files(request, files, console, diagnostics);
  if (processed.outcome != ProcessOutcome::kCompleted) return Stages{};
  std::unique_ptr<Tables> tables = std::move(processed.tables);
  Stages stages;
  const MemberFiles member_files = resolve_member_files(*tables);
  stages.marks =
      std::make_unique<ReachMarks>(mark_reached_members(*tables, member_files, diagnostics));
  stages.numbers = number_member_columns(*tables, *stages.marks, member_files);
  stages.order = file_order(*tables, false);
  stages.tables = std::move(tables);
  return stages;
}

// The runs with a cache against the same runs without it, on twin trees.
void check_cache_runs(const FuzzTree& tree, const std::string& copy_pattern) {
  MemoryFileSystem cached;
  MemoryFileSystem plain;
  for (MemoryFileSystem* files : {&cached, &plain}) {
    for (const auto& [path, content] : tree.files) files->add_file(path, content);
    for (const auto& [path, bytes] : tree.breaks) files->fail_read(path, bytes);
    if (tree.output_fails) files->fail_output_after(tree.output_limit);
  }
  FixedClock clock{std::string(kDate)};
  for (const bool to_standard_output : {false, true}) {
    std::vector<std::string> arguments = {"S/*", copy_pattern};
    if (to_standard_output) arguments.insert(arguments.end(), {"-o", "-"});
    std::vector<std::string> with_cache = arguments;
    with_cache.insert(with_cache.end(), {"--cache", to_standard_output ? "O.BIN" : "F.BIN"});
    for (int run = 0; run < 3; ++run) {
      CapturingConsole cached_console;
      CapturingConsole plain_console;
      Platform cached_platform{cached_console, clock, cached};
      Platform plain_platform{plain_console, clock, plain};
      const std::size_t cached_before = cached.standard_output().size();
      const std::size_t plain_before = plain.standard_output().size();
      const int cached_status = run_driver(cached_platform, with_cache);
      const int plain_status = run_driver(plain_platform, arguments);
      check(!cached.output_is_open() && !cached.input_is_open(), "no file stays open");
      if (run == 0) continue;
      check(cached_status == plain_status, "a run with the cache ends as the run without it");
      check_equal(cached_console.out, plain_console.out, "the cache changes no console line");
      // A run that ends early writes no cache, so the next says it is new.
      std::string cached_err = cached_console.err;
      for (std::size_t at; (at = cached_err.find("mbrgrid: the cache ")) != std::string::npos;) {
        cached_err.erase(at, cached_err.find('\n', at) + 1 - at);
      }
      check_equal(cached_err, plain_console.err, "the cache changes no note");
      check_equal(cached.standard_output().substr(cached_before),
                  plain.standard_output().substr(plain_before),
                  "the cache changes nothing written to standard output");
      const std::string matrix(kMatrix);
      check(cached.has_file(matrix) == plain.has_file(matrix),
            "the cache changes whether a matrix is written");
      if (cached.has_file(matrix)) {
        check_equal(cached.file(matrix), plain.file(matrix), "the cache changes no matrix");
      }
    }
  }
}

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The notes of the files passed over and of the failed reads.
void check_file_notes(const std::string& err, const FuzzTree& tree, bool both_passes,
                      const std::vector<std::string>& passed_over,
                      const std::vector<std::string>& failed) {
  const std::string passed_note = "mbrgrid: passed over ";
  const std::size_t at = err.find(passed_note);
  if (!both_passes || passed_over.empty()) {
    check(at == std::string::npos, "no note of files passed over when none was", err);
  } else {
    check(
        err.compare(at, passed_note.size() + plural(passed_over.size(), "file", "files").size() + 1,
                    passed_note + plural(passed_over.size(), "file", "files") + " ") == 0,
        "the files passed over are counted", err);
  }
  for (const std::string& name : failed) {
    check(err.find("mbrgrid: error reading " + console_text(name) + ": ") != std::string::npos,
          "a failed read names its file", err);
  }
  std::size_t reads = 0;
  for (std::size_t p = 0; (p = err.find("mbrgrid: error reading ", p)) != std::string::npos; ++p) {
    ++reads;
  }
  check(reads == failed.size(), "one note for every failed read and no other", err);
  (void)tree;
}

}  // namespace
}  // namespace mbrgrid::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mbrgrid;
  using namespace mbrgrid::fuzz;
  const FuzzTree tree = parse_tree(std::string_view(reinterpret_cast<const char*>(data), size));
  MemoryFileSystem files;
  for (const auto& [path, content] : tree.files) files.add_file(path, content);
  for (const auto& [path, bytes] : tree.breaks) files.fail_read(path, bytes);
  if (tree.output_fails) files.fail_output_after(tree.output_limit);
  const std::string copy_pattern = tree.same_patterns ? "S/*" : "C/*";
  const std::string copy_directory = tree.same_patterns ? "S/" : "C/";
  if (tree.with_cache) check_cache_runs(tree, copy_pattern);
  CapturingConsole console;
  FixedClock clock{std::string(kDate)};
  Platform platform{console, clock, files};
  const int status = run_driver(platform, {"S/*", copy_pattern});
  check(!files.output_is_open() && !files.input_is_open(), "no file stays open");

  const std::vector<std::string> programs = names_in(tree, "S/", false);
  const std::vector<std::string> copies = names_in(tree, copy_directory, false);
  std::vector<std::string> passed_over = names_in(tree, "S/", true);
  for (const std::string& name : names_in(tree, copy_directory, true)) passed_over.push_back(name);
  std::vector<std::string> failed;
  for (const std::string& name : programs) {
    if (read_fails(tree, "S/" + name)) failed.push_back(name);
  }
  CapturingConsole banner;
  show_banner(banner);
  std::string expected_out = banner.out;
  for (const std::string& name : programs) expected_out += progress(name);
  const auto before = tree.files.find(std::string(kMatrix));
  const bool matrix_as_before = before == tree.files.end()
                                    ? !files.has_file(std::string(kMatrix))
                                    : files.file(std::string(kMatrix)) == before->second;
  if (programs.empty() || copies.empty()) {
    if (!programs.empty()) {
      for (const std::string& name : copies) expected_out += progress(name);
    }
    std::string shown = console.out;
    expected_out += ">>>>> Tirget File(Source or Copy) not Found\n";
    for (std::size_t at; (at = shown.find(kOverflowLine)) != std::string::npos;) {
      shown.erase(at, kOverflowLine.size());
    }
    check_equal(shown, expected_out, "a pass that finds nothing ends the run");
    check(status == kExitNoOutput, "a pass that finds nothing ends with status 1");
    const std::string note = programs.empty()
                                 ? "mbrgrid: no program file matches S/*\n"
                                 : "mbrgrid: no copy-member file matches " + copy_pattern + "\n";
    check(console.err.find(note) != std::string::npos, "the pattern and its pass are named",
          console.err);
    check_file_notes(console.err, tree, false, passed_over, failed);
    check(matrix_as_before, "a run that ends early writes no matrix");
    return 0;
  }
  for (const std::string& name : copies) {
    expected_out += progress(name);
    if (read_fails(tree, copy_directory + name)) failed.push_back(name);
  }

  const Stages stages = stages_of(tree, copy_pattern);
  check(stages.tables != nullptr, "the steps of the run find what the run found");
  const Tables& tables = *stages.tables;
  check(tables.file_count() == programs.size() + copies.size(), "every file is read once a pass");
  const Model model(tables, copies);
  const ExpectedMatrix expected = expected_matrix(tables, model, stages);
  const bool fails = tree.output_fails && expected.text.size() > tree.output_limit;
  if (!fails)
    expected_out += ">>>>> Output File Name :" + std::string(kMatrix) +
                    std::string(32 - kMatrix.size(), ' ') + "\n";
  std::string shown = console.out;
  for (std::size_t at; (at = shown.find(kOverflowLine)) != std::string::npos;) {
    shown.erase(at, kOverflowLine.size());
  }
  check_equal(shown, expected_out, "the console lines of the tree");
  check_cycle_lines(console.err, model.has_cycle());
  check_file_notes(console.err, tree, true, passed_over, failed);

  if (fails) {
    check(status == kExitNoOutput, "a matrix that cannot be written ends with status 1");
    check_equal(files.file(std::string(kMatrix)), tree.files.at(std::string(kMatrix)),
                "the previous matrix stays as it was");
    check(console.err.find("mbrgrid: cannot write S/240305.MUG: ") != std::string::npos,
          "the failure is named", console.err);
    return 0;
  }
  check(status == (failed.empty() ? kExitComplete : kExitIncomplete),
        "a complete run ends with status 0, one with a failed read with status 2");
  const std::string& written = files.file(std::string(kMatrix));
  check_matrix_properties(written, tables, expected, model, stages);
  check_equal(written, expected.text, "the matrix is the model's, byte for byte");
  return 0;
}
