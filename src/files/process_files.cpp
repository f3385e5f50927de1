#include "files/process_files.h"

#include "files/c_getfname.h"
#include "matrix/column_numbering.h"
#include "matrix/csv_writer.h"
#include "matrix/file_order.h"
#include "matrix/usage_notes.h"
#include "scan/reach_marking.h"
#include "scan/source_scanner.h"
#include "scan/table_ops.h"

namespace mbrgrid {

namespace {

constexpr std::string_view kNotFoundLine = ">>>>> Tirget File(Source or Copy) not Found";
constexpr std::string_view kEnumerationErrorLine = ">>>>> error at c_getfname";

// The two status characters of a failed open, in the standard coding of
// record-oriented files.
std::string_view open_status_text(OpenResult result) {
  switch (result) {
    case OpenResult::kOk:
      return "00";
    case OpenResult::kNotFound:
      return "35";
    case OpenResult::kPermissionDenied:
      return "37";
    case OpenResult::kOtherError:
      break;
  }
  return "30";
}

void process_one_file(RunState& state, Platform& platform, bool copy_pass) {
  Console& console = platform.console;
  state.input_file_name = console_name_field(state.current_name);
  if (state.tables.file_count >= FileTable::capacity()) {
    console.warn("mbrgrid: the file table is full (" + std::to_string(FileTable::capacity()) +
                 " files); " + state.current_name + " is not read");
    return;
  }
  OpenResult opened = platform.files.open_input(state.search.found_path());
  if (opened != OpenResult::kOk) {
    console.show_line(std::string(" >>> Terget File(") + state.input_file_name + ") is not OPEN (" +
                      std::string(open_status_text(opened)) + ")-");
    return;
  }
  console.show(">> ");
  console.show(state.input_file_name);
  console.show(" is processing.");
  add_file_entry(state.tables, state.current_name, copy_pass);
  scan_file(state, console, platform.files.input());
  std::uint64_t size_at_open = 0;
  bool held_more = platform.files.input_held_more(&size_at_open);
  platform.files.close_input();
  console.show_line(" << complete.");
  // The file is read to the size it had when opened (a /proc file reads
  // without end); what lay beyond is not in the matrix.
  if (held_more) {
    console.warn("mbrgrid: " + state.current_name + " held more than its " +
                 std::to_string(size_at_open) + " bytes at open; the rest is not read");
  }
}

// Returns false when the run must end at once.
bool run_pass(RunState& state, Platform& platform, const std::string& pattern, bool copy_pass) {
  state.pass_pattern = pattern;
  state.search_mode = '0';
  state.more_files = true;
  while (state.more_files) {
    if (!next_file_name(state, platform)) return false;
    state.search_mode = '1';
    if (state.more_files) process_one_file(state, platform, copy_pass);
  }
  return true;
}

}  // namespace

std::string console_name_field(std::string_view name) {
  std::string field(name);
  if (field.size() < 32) field.resize(32, ' ');
  field.push_back(' ');
  return field;
}

bool next_file_name(RunState& state, Platform& platform) {
  // The pattern is a single word: it ends at its first space.
  std::string_view pattern = state.pass_pattern;
  pattern = pattern.substr(0, pattern.find(' '));
  char status = ' ';
  c_GETFNAME(platform.files, state.search, pattern, state.search_mode, state.found_name, status);
  switch (status) {
    case '0':
      state.current_name = state.found_name;
      return true;
    case '1':
      state.more_files = false;
      return true;
    case '9':
      platform.console.show_line(kNotFoundLine);
      return false;
    default:
      platform.console.show_line(kEnumerationErrorLine);
      return false;
  }
}

ProcessOutcome process_files(RunState& state, Platform& platform) {
  state.tables.file_count = 0;
  state.tables.member_count = 0;
  if (!run_pass(state, platform, state.source_pattern, false)) return ProcessOutcome::kEndedEarly;
  if (!run_pass(state, platform, state.copy_pattern, true)) return ProcessOutcome::kEndedEarly;
  mark_reached_members(state.tables, platform.console);
  number_member_columns(state.tables, state.column_count, platform.console);
  sort_file_table(state.tables);
  if (!write_matrix(state, platform)) return ProcessOutcome::kOutputFailed;
  report_usage_notes(state.tables, platform.console);
  return ProcessOutcome::kCompleted;
}

}  // namespace mbrgrid
