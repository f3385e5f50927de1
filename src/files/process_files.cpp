#include "files/process_files.h"

#include <memory>

#include "files/c_getfname.h"
#include "files/search_record.h"
#include "platform/record_reader.h"
#include "scan/source_scanner.h"
#include "scan/table_ops.h"

namespace mbrgrid {

namespace {

constexpr std::string_view kNotFoundLine = ">>>>> Tirget File(Source or Copy) not Found";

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

// The output of this tool, by the name it gives its matrices.
bool has_matrix_name(std::string_view name) {
  if (name.size() < 4) return false;
  return reported_name(name.substr(name.size() - 4)) == ".MUG";
}

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Statements of one kind that were not counted.
struct UncountedCount {
  std::size_t count = 0;
  std::string first_file;
  std::uint32_t first_line = 0;
};

// The statements of the file in scan go to the member table.
class TableSink : public StatementSink {
 public:
  TableSink(Tables& tables, Console& console, ProcessReport& report)
      : tables_(tables), console_(console), report_(report) {}

  void start_file(std::string_view name) { file_name_ = name; }

  bool member(std::string_view name, std::uint32_t line_no) override {
    if (record_member(tables_, console_, name, line_no)) {
      report_.incomplete = true;
      return false;
    }
    return true;
  }

  void uncounted(Uncounted kind, std::string_view name, std::uint32_t line_no) override {
    UncountedCount& count = counts_[kind == Uncounted::kNotInCapitals ? 0 : 1];
    if (count.count++ == 0) {
      count.first_file.assign(file_name_);
      count.first_line = line_no;
    }
    report_.uncounted_names.emplace_back(name);
  }

  // One note for each kind of statement not counted.
  void report_uncounted() const {
    note_uncounted(counts_[0], "COPY statement", "COPY statements", "in other letter case",
                   "--any-case");
    note_uncounted(counts_[1], "EXEC SQL INCLUDE statement", "EXEC SQL INCLUDE statements", "",
                   "--sql-include");
  }

 private:
  void note_uncounted(const UncountedCount& count, std::string_view one, std::string_view many,
                      std::string_view how, std::string_view option) const {
    if (count.count == 0) return;
    std::string line = plural(count.count, one, many);
    if (!how.empty()) line += " " + std::string(how);
    line += count.count == 1 ? " was" : " were";
    line += " not counted (" + std::string(count.count == 1 ? "in " : "the first in ") +
            count.first_file + ", line " + std::to_string(count.first_line) + "); " +
            std::string(option) + " counts " + (count.count == 1 ? "it" : "them");
    console_.note(line);
  }

  Tables& tables_;
  Console& console_;
  ProcessReport& report_;
  std::string_view file_name_;
  UncountedCount counts_[2];
};

// The state of the loop over the files of both passes.
class ProcessingLoop {
 public:
  ProcessingLoop(const ProcessRequest& request, Tables& tables, FileSystem& files, Console& console,
                 ProcessReport& report)
      : request_(request),
        tables_(tables),
        files_(files),
        console_(console),
        report_(report),
        sink_(tables, console, report) {}

  // Returns false when the pass found no file; the run must end.
  bool run_pass(std::string_view pattern, FileKind kind) {
    pass_pattern_ = pattern;
    ScanRules rules;
    rules.from_first_line = pass_pattern_ == request_.copy_pattern;
    rules.any_case = request_.any_case;
    rules.sql_include = request_.sql_include;
    rules.whole_names = tables_.whole_names;
    SearchMode search_mode = SearchMode::kFirst;
    bool delivered = false;
    for (;;) {
      SearchStatus status = SearchStatus::kNotFound;
      c_GETFNAME(files_, search_, pass_pattern_, search_mode, found_name_, status);
      if (status != SearchStatus::kFound) break;
      search_mode = SearchMode::kNext;
      if (is_passed_over()) {
        ++passed_over_;
        continue;
      }
      delivered = true;
      current_name_ = found_name_;
      process_one_file(kind, rules);
    }
    if (delivered) return true;
    console_.show_line(kNotFoundLine);
    console_.note(
        std::string(kind == FileKind::kProgram ? "no program file" : "no copy-member file") +
        " matches " + std::string(pass_pattern_));
    return false;
  }

  // The notes of the whole run, once both passes are done.
  void report_passes() const {
    if (passed_over_ > 0) {
      console_.note("passed over " + plural(passed_over_, "file", "files") +
                    " that this tool writes (a name ending in .MUG, or this run's output)");
    }
    if (not_held_programs_ + not_held_copies_ > 0) {
      console_.note("the file table is full (" + std::to_string(tables_.files.limit()) +
                    " files): " + plural(not_held_programs_, "program file", "program files") +
                    " and " + plural(not_held_copies_, "copy-member file", "copy-member files") +
                    " were not read; --no-limits reads them");
    }
    sink_.report_uncounted();
  }

 private:
  bool is_passed_over() {
    if (has_matrix_name(search_.matches[search_.last].disk_name)) return true;
    FileId id;
    return request_.output_id && files_.file_id(search_.found_path(), &id) &&
           id == *request_.output_id;
  }

  void process_one_file(FileKind kind, const ScanRules& rules) {
    input_file_name_ = console_name_field(current_name_);
    if (tables_.files.full()) {
      ++(kind == FileKind::kProgram ? not_held_programs_ : not_held_copies_);
      report_.incomplete = true;
      return;
    }
    const std::string path = search_.found_path();
    OpenResult opened = files_.open_input(path);
    if (opened != OpenResult::kOk) {
      console_.show_line(std::string(" >>> Terget File(") + input_file_name_ + ") is not OPEN (" +
                         std::string(open_status_text(opened)) + ")-");
      report_.incomplete = true;
      return;
    }
    console_.show(">> ");
    console_.show(input_file_name_);
    console_.show(" is processing.");
    add_file_entry(tables_, current_name_, path, kind);
    sink_.start_file(current_name_);
    ScanOutcome outcome = scan_file(reader_, files_.input(), rules, sink_);
    if (!outcome.stopped) {
      if (outcome.read_failed) {
        console_.note("error reading " + current_name_ + ": " + reader_.error());
        report_.incomplete = true;
      }
      if (outcome.had_copy) close_member_run(tables_);
    }
    std::uint64_t size_at_open = 0;
    const bool held_more = files_.input_held_more(&size_at_open);
    files_.close_input();
    console_.show_line(" << complete.");
    // The file is read to the size it had when opened (a /proc file reads
    // without end); what lay beyond is not in the matrix.
    if (held_more) {
      console_.note(current_name_ + " held more than its " + std::to_string(size_at_open) +
                    " bytes at open; the rest is not read");
      report_.incomplete = true;
    }
  }

  const ProcessRequest& request_;
  Tables& tables_;
  FileSystem& files_;
  Console& console_;
  ProcessReport& report_;
  TableSink sink_;

  std::string_view pass_pattern_;
  std::string found_name_;       // the name the search delivered last
  std::string current_name_;     // the name of the file in process, as the search reports it
  std::string input_file_name_;  // current_name_ as the console lines show it
  SearchRecord search_;
  RecordReader reader_;
  std::size_t passed_over_ = 0;
  std::size_t not_held_programs_ = 0;
  std::size_t not_held_copies_ = 0;
};

}  // namespace

std::string console_name_field(std::string_view name) {
  std::string field(name);
  if (field.size() < 32) field.resize(32, ' ');
  field.push_back(' ');
  return field;
}

ProcessOutcome process_files(const ProcessRequest& request, Tables& tables, FileSystem& files,
                             Console& console, ProcessReport* report) {
  // The loop holds the line reader's buffer: set aside once, not on the stack.
  auto loop = std::make_unique<ProcessingLoop>(request, tables, files, console, *report);
  if (!loop->run_pass(request.source_pattern, FileKind::kProgram) ||
      !loop->run_pass(request.copy_pattern, FileKind::kCopyMember)) {
    return ProcessOutcome::kNotFound;
  }
  loop->report_passes();
  return ProcessOutcome::kCompleted;
}

}  // namespace mbrgrid
