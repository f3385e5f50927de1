#include "matrix/csv_writer.h"

#include <string>
#include <vector>

#include "matrix/matrix_row_builder.h"
#include "run/output_name.h"

namespace mbrgrid {

namespace {

// Lines are gathered and handed to the file in pieces of about this size.
constexpr std::size_t kWriteChunk = 64 * 1024;

std::string three_digits(std::uint32_t value) {
  value %= 1000;
  std::string text(3, '0');
  for (std::size_t i = 3; i-- > 0; value /= 10) text[i] = static_cast<char>('0' + value % 10);
  return text;
}

// The output of the file, gathered in a buffer and written in large pieces;
// the first failure is kept and every later call does nothing.
class MatrixFile {
 public:
  MatrixFile(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}

  void open() { ok_ = files_.open_output(path_, &error_); }
  // False from the first failure on.
  bool ok() const { return ok_; }

  // Adds a line without its trailing spaces, ended by CR LF.
  void add_line(std::string_view record) {
    while (!record.empty() && record.back() == ' ') record.remove_suffix(1);
    buffer_.append(record);
    buffer_.append("\r\n");
    if (buffer_.size() >= kWriteChunk) flush();
  }

  bool finish() {
    flush();
    if (ok_) ok_ = files_.commit_output(&error_);
    if (!ok_) files_.abandon_output();
    return ok_;
  }

  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  void flush() {
    if (ok_ && !buffer_.empty()) ok_ = files_.write_output(buffer_, &error_);
    buffer_.clear();
  }

  FileSystem& files_;
  std::string path_;
  std::string buffer_;
  std::string error_;
  bool ok_ = false;
};

std::string title_line(const RunState& state, std::string_view run_date) {
  std::string_view name = state.output_file_name;
  name = name.substr(0, name.find(' '));
  std::string line(name);
  line += ',';
  line += run_date;
  line += ',';
  line += three_digits(state.tables.file_count);
  line += ',';
  line += three_digits(state.column_count);
  return line;
}

// Where the heading line was cut: the first column whose name did not fit
// whole, and how many characters of it did.
struct HeadingCut {
  std::size_t column = 0;  // 0: nothing was cut
  std::size_t kept = 0;
};

// Appends "," and the name, as far as they fit in the heading width.
void append_heading_piece(std::string& heading, const Name& name, std::size_t column,
                          HeadingCut& cut) {
  std::size_t kept = 0;
  if (heading.size() < kHeadingWidth) {
    heading.push_back(',');
    kept = std::min(kNameWidth, kHeadingWidth - heading.size());
    heading.append(name.data(), kept);
  }
  if (kept < kNameWidth && cut.column == 0) cut = HeadingCut{column, kept};
}

std::string heading_line(const Tables& tables, std::uint16_t column_count, Console& console,
                         HeadingCut& cut) {
  // The first member entry that carries each column number.
  std::vector<std::size_t> entry_of_column(column_count + std::size_t{1}, 0);
  for (std::size_t i = 1; i <= MemberTable::capacity(); ++i) {
    std::uint32_t column = tables.members.at(i).column_no;
    if (column >= 1 && column <= column_count && entry_of_column[column] == 0) {
      entry_of_column[column] = i;
    }
  }
  std::string heading;
  heading.reserve(kHeadingWidth);
  for (std::size_t column = 1; column <= column_count; ++column) {
    if (entry_of_column[column] == 0) {
      console.show_line(kHeadingGuardLine);
      continue;
    }
    append_heading_piece(heading, tables.members.at(entry_of_column[column]).member_name, column,
                         cut);
  }
  return heading;
}

// Names the first column whose member name is missing from the heading line,
// and the one cut short before it, if any.
std::string heading_cut_warning(const HeadingCut& cut, std::uint16_t column_count) {
  std::string line =
      "mbrgrid: the heading line is cut at " + std::to_string(kHeadingWidth) + " characters: ";
  std::size_t first_missing = cut.column;
  if (cut.kept > 0) {
    line += "column " + std::to_string(cut.column) + " keeps " + std::to_string(cut.kept) +
            " characters of its member name";
    if (cut.column == column_count) return line;
    line += ", and ";
    ++first_missing;
  }
  line += "from column " + std::to_string(first_missing) + " on the member names are missing";
  return line;
}

}  // namespace

bool write_matrix(RunState& state, Platform& platform) {
  MatrixFile file(platform.files, output_file_path(state.output_file_name));
  file.open();
  file.add_line(title_line(state, platform.clock.date_yymmdd()));
  // The guard lines are shown whether or not the file could be created.
  HeadingCut cut;
  file.add_line(heading_line(state.tables, state.column_count, platform.console, cut));
  for (std::size_t i = 1; i <= state.tables.file_count && file.ok(); ++i) {
    if (state.tables.files.at(i).kind == 'C') continue;
    build_matrix_row(state.tables, state.column_count, i, state.row);
    file.add_line(state.row.view());
  }
  if (file.finish()) {
    // Said only of a matrix that was written.
    if (cut.column != 0) platform.console.warn(heading_cut_warning(cut, state.column_count));
    return true;
  }
  platform.console.warn("mbrgrid: cannot write " + file.path() + ": " + file.error());
  return false;
}

}  // namespace mbrgrid
