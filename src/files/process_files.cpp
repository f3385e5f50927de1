#include "files/process_files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>

#include "files/parallel_scan.h"
#include "files/pass_list.h"
#include "files/progress_line.h"
#include "files/remembered_files.h"
#include "files/scan_cache.h"
#include "files/system_members.h"
#include "scan/source_scanner.h"
#include "scan/table_ops.h"

namespace mbrgrid {

namespace {

// The member entries set aside a file listed, without limits.
constexpr std::size_t kMemberRoomAFile = 16;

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
    case OpenResult::kTooManyOpen:
    case OpenResult::kNotRegular:
    case OpenResult::kOtherError:
      break;
  }
  return "30";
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
  TableSink(TableBuilder& builder, Diagnostics& diagnostics, ProcessReport& report)
      : builder_(builder), diagnostics_(diagnostics), report_(report) {}

  void start_file(std::string_view name) { file_name_ = name; }

  bool member(const Statement& statement) override {
    if (!builder_.record_member(statement.member, statement.line_no, statement.library,
                                statement.literal, statement.library_literal))
      return true;
    diagnostics_.report(Diagnostic(NoteKind::kMemberTableFull, std::string(kTableOverflowLine),
                                   std::string(file_name_), statement.line_no,
                                   {std::string(statement.member)}));
    return false;
  }

  void uncounted(Uncounted kind, const Statement& statement) override {
    UncountedCount& count = counts_[static_cast<std::size_t>(kind)];
    if (count.count++ == 0) {
      count.first_file.assign(file_name_);
      count.first_line = statement.line_no;
    }
    // A statement without a name names nothing a wider rule would count.
    if (kind == Uncounted::kNameOnNextLine || kind == Uncounted::kWithoutName) return;
    report_.uncounted_names.emplace_back(statement.member);
    report_.uncounted.push_back(UncountedStatement{kind, std::string(statement.member),
                                                   std::string(file_name_), statement.line_no});
  }

  // One note for each kind of statement not counted.
  void report_uncounted() const {
    for (std::size_t kind = 0; kind < kUncountedKinds; ++kind) {
      note_uncounted(kUncountedNotes[kind], counts_[kind]);
    }
  }

 private:
  // The note of each kind of statement not counted, in the order of the
  // kinds: "N STATEMENTS HOW were WHAT (the first in FILE, line L); WHY".
  struct UncountedNote {
    NoteKind kind;
    std::string_view one;
    std::string_view many;
    std::string_view how;
    std::string_view what;
    std::string_view why_one;
    std::string_view why_many;
  };
  static constexpr std::array<UncountedNote, kUncountedKinds> kUncountedNotes = {{
      {NoteKind::kUncountedOtherCase, "COPY statement", "COPY statements", "in other letter case",
       "not counted", "--any-case counts it", "--any-case counts them"},
      {NoteKind::kUncountedSqlInclude, "EXEC SQL INCLUDE statement", "EXEC SQL INCLUDE statements",
       "", "not counted", "--sql-include counts it", "--sql-include counts them"},
      {NoteKind::kNamelessCopy, "COPY statement", "COPY statements",
       "with the name on the next line", "left out", "--modern reads it", "--modern reads them"},
      {NoteKind::kNamelessCopy, "statement", "statements", "without a member name", "left out",
       "it names no member", "they name no member"},
  }};

  void note_uncounted(const UncountedNote& note, const UncountedCount& count) const {
    if (count.count == 0) return;
    const NoteKind kind = note.kind;
    const bool one = count.count == 1;
    std::string line = plural(count.count, note.one, note.many);
    if (!note.how.empty()) {
      line += ' ';
      line += note.how;
    }
    line += one ? " was " : " were ";
    line += std::string(note.what) + " (" + std::string(one ? "in " : "the first in ") +
            count.first_file + ", line " + std::to_string(count.first_line) + "); " +
            std::string(one ? note.why_one : note.why_many);
    diagnostics_.report(Diagnostic(kind, std::move(line), count.first_file, count.first_line));
  }

  TableBuilder& builder_;
  Diagnostics& diagnostics_;
  ProcessReport& report_;
  std::string_view file_name_;
  std::array<UncountedCount, kUncountedKinds> counts_{};
};

// The rules of the scan of every file of a pass.
ScanRules scan_rules(const ProcessRequest& request, const Tables& tables, bool from_first_line) {
  ScanRules rules;
  rules.from_first_line = from_first_line || request.every_division;
  rules.any_case = request.any_case;
  rules.sql_include = request.sql_include;
  rules.whole_names = tables.rules.whole_names;
  rules.format = request.format;
  rules.directives = request.directives;
  rules.statements = request.statements;
  return rules;
}

// The state of the loop over the files of every pass.
class ProcessingLoop {
 public:
  ProcessingLoop(const ProcessRequest& request, Tables& tables, FileSystem& files, Console& console,
                 Diagnostics& diagnostics, ProcessReport& report, ScanCache* cache)
      : request_(request),
        cache_(cache),
        tables_(tables),
        builder_(tables),
        files_(files),
        console_(console),
        diagnostics_(diagnostics),
        sink_(builder_, diagnostics, report) {}

  // Returns false when the pass of a word found no file; the run must end.
  // With `entered`, sets it to the index in the file table of each of the
  // pass's files, 0 for those not entered.
  bool run_pass(const Pass& pass, std::vector<std::uint32_t>* entered = nullptr) {
    // The files there were not read.
    for (const std::string& directory : pass.unlisted) {
      say(NoteKind::kCannotList, "cannot list " + directory);
    }
    if (!pass.found_any) return report_not_found(pass);
    if (entered != nullptr) entered->assign(pass.files.size(), 0);
    scan_pass(pass, scan_rules(request_, tables_, pass.from_first_line), entered);
    return true;
  }

  // The notes of the whole run, once every pass is done.
  void report_passes(const PassList& list) const {
    const std::size_t passed_over = list.passed_over;
    if (!list.found_as_both.empty()) report_found_as_both(list.found_as_both);
    if (passed_over > 0) {
      say(NoteKind::kPassedOver,
          "passed over " + plural(passed_over, "file", "files") +
              " that this tool writes (a name ending in .MUG, or this run's output)");
    }
    if (not_held_programs_ + not_held_copies_ > 0) {
      say(NoteKind::kFileTableFull,
          "the file table is full (" + std::to_string(tables_.files.limit()) +
              " files): " + plural(not_held_programs_, "program file", "program files") + " and " +
              plural(not_held_copies_, "copy-member file", "copy-member files") +
              " were not read; --no-limits reads them");
    }
    sink_.report_uncounted();
    // Free-form sources read as fixed show nothing: say why, once.
    if (free_looking_files_ > 0 && tables_.member_count() == 0) {
      say(NoteKind::kLooksFreeForm,
          plural(free_looking_files_, "file looks", "files look") +
              " free-form (code in column 7, as in " + first_free_looking_ +
              ") and no COPY statement was counted; --source-format free reads free form, "
              "--modern chooses the form of each file",
          first_free_looking_);
    }
  }

 private:
  void report_found_as_both(const std::vector<std::string>& paths) const {
    constexpr std::size_t kNamed = note_facts(NoteKind::kFoundAsBoth).list_limit;
    const bool one = paths.size() == 1;
    std::string line = plural(paths.size(), "file", "files") +
                       " found by a program pattern and a copy pattern " + (one ? "is" : "are");
    if (request_.copies_win) {
      line += one ? " read as a copy member only: " : " read as copy members only: ";
    } else {
      line += one ? " read twice, as a program and as a copy member: "
                  : " read twice, as programs and as copy members: ";
    }
    for (std::size_t i = 0; i < paths.size() && i < kNamed; ++i) {
      if (i > 0) line += ", ";
      line += paths[i];
    }
    if (paths.size() > kNamed) line += ", ...";
    if (!request_.copies_win) {
      line += one ? "; --modern reads it as a copy member only"
                  : "; --modern reads them as copy members only";
    }
    diagnostics_.report(Diagnostic(NoteKind::kFoundAsBoth, std::move(line), {}, 0, paths));
  }

  bool report_not_found(const Pass& pass) {
    std::string what = pass.kind == FileKind::kProgram ? "no program file" : "no copy-member file";
    if (pass.from_option) {
      // An added pattern: the run goes on without it.
      std::string option = pass.kind == FileKind::kProgram ? "--programs " : "--copy ";
      if (!pass.library.empty()) option = "--library " + std::string(pass.library) + "=";
      say(NoteKind::kOptionFoundNothing,
          what + " matches " + option + std::string(pass.pattern) + reason_of(pass),
          std::string(pass.pattern));
      return true;
    }
    say(NoteKind::kNotFound, std::string(kNotFoundLine));
    if (pass.pattern.empty()) {
      // Only the second word can be missing: without the first, the usage
      // text is shown instead.
      say(NoteKind::kWordFoundNothing,
          "the copy-member pattern is missing: give it after the program pattern, as in "
          "mbrgrid 'src/*.cbl' 'cpy/*.cpy'");
    } else {
      say(NoteKind::kWordFoundNothing,
          what + " matches " + std::string(pass.pattern) + reason_of(pass),
          std::string(pass.pattern));
    }
    return false;
  }

  static std::string reason_of(const Pass& pass) {
    return pass.nothing_found_reason.empty() ? std::string() : ": " + pass.nothing_found_reason;
  }

  // False, counting the file as not held, when the file table is full.
  bool has_room_for(FileKind kind) {
    if (!tables_.files.full()) return true;
    ++(kind == FileKind::kProgram ? not_held_programs_ : not_held_copies_);
    return false;
  }

  // The open of a file told: its failure line, or the start of its line and
  // its entry in the file table. False when it did not open.
  bool start_file(const PassFile& file, const Pass& pass, OpenResult opened) {
    input_file_name_ = console_name_field(printable_on_console(file.shown_name));
    if (opened != OpenResult::kOk) {
      say(NoteKind::kOpenFailed,
          std::string(" >>> Terget File(") + input_file_name_ + ") is not OPEN (" +
              std::string(open_status_text(opened)) + ")-",
          file.shown_name);
      // The status alone does not say which file or why.
      say(NoteKind::kCannotOpen, "cannot open " + file.path + ": " + open_result_reason(opened),
          file.shown_name);
      return false;
    }
    if (!request_.quiet) {
      diagnostics_.show(">> ");
      diagnostics_.show(input_file_name_);
      diagnostics_.show(" is processing.");
    }
    builder_.add_file(file.name, file.path, pass.kind, pass.library);
    // The files after the last one the table holds are not even opened.
    if (tables_.files.full()) files_full_.store(true, std::memory_order_relaxed);
    sink_.start_file(file.shown_name);
    return true;
  }

  // The end of a scanned file: its run closed, its line ended and what was
  // not read said. A scan stopped by a full member table read no further,
  // so nothing is said of the rest of the file.
  void finish_file(const PassFile& file, bool stopped, const ScanOutcome& outcome,
                   const std::string& read_error, bool held_more, std::uint64_t size_at_open) {
    if (!stopped) {
      if (outcome.read_failed) {
        say(NoteKind::kReadFailed, "error reading " + file.shown_name + ": " + read_error,
            file.shown_name);
      }
      if (outcome.had_copy) builder_.close_member_run();
      if (outcome.looks_free && free_looking_files_++ == 0) first_free_looking_ = file.shown_name;
    }
    if (!request_.quiet) {
      diagnostics_.end_line(" << complete.");
    }
    // The file is read to the size it had when opened (a /proc file reads
    // without end); what lay beyond is not in the matrix.
    if (!stopped && held_more) {
      say(NoteKind::kHeldMore,
          file.shown_name + " held more than its " + std::to_string(size_at_open) +
              " bytes at open; the rest is not read",
          file.shown_name);
    }
  }

  // The pass read and scanned on the workers (with one, on this thread, each
  // file opened only when its turn comes), each file's result taken in
  // order: the console lines, the tables and their limits come out the same
  // for every number of workers.
  void scan_pass(const Pass& pass, const ScanRules& rules, std::vector<std::uint32_t>* entered) {
    std::vector<FileToScan> to_scan;
    to_scan.reserve(pass.files.size());
    const std::uint8_t cache_rule = pass_rule(pass.kind, rules.from_first_line);
    for (const PassFile& file : pass.files) {
      to_scan.push_back(FileToScan{file.path, rules, cache_rule});
    }
    // No more workers than files. With several, a file's line is shown once
    // the file is done: one write for it; with one, it begins as the file is
    // read.
    const auto workers =
        static_cast<unsigned>(std::min<std::size_t>(request_.jobs, to_scan.size()));
    console_.hold_open_lines(workers > 1);
    bool started = false;
    scan_in_order(
        files_, to_scan, workers, 0, files_full_,
        [&](std::size_t index, const ScannedFile& opened) {
          // A full table takes no more files; those not yet begun are not
          // even opened.
          started = has_room_for(pass.kind) && start_file(pass.files[index], pass, opened.opened);
          if (started && entered != nullptr) {
            (*entered)[index] = static_cast<std::uint32_t>(tables_.file_count());
          }
        },
        [&](std::size_t index, const ScannedFile& result) {
          if (started) finish_scanned_file(pass.files[index], result);
          if (cache_ != nullptr) cache_->keep(to_scan[index].path, cache_rule, result);
          if (request_.progress != nullptr) {
            request_.progress->add_bytes(result.size_at_open);
            request_.progress->file_done();
          }
        },
        cache_);
    console_.hold_open_lines(false);
  }

  void finish_scanned_file(const PassFile& file, const ScannedFile& result) {
    // A full member table stops the scan where reading would have stopped:
    // what followed is not taken.
    const bool stopped = !result.replay(sink_);
    finish_file(file, stopped, result.outcome, result.read_error, result.held_more,
                result.size_at_open);
  }

  void say(NoteKind kind, std::string text, std::string file = {}) const {
    diagnostics_.report(Diagnostic(kind, std::move(text), std::move(file)));
  }

  const ProcessRequest& request_;
  ScanCache* cache_;  // null without --cache
  Tables& tables_;
  TableBuilder builder_;
  FileSystem& files_;
  Console& console_;
  Diagnostics& diagnostics_;
  TableSink sink_;

  std::string input_file_name_;  // the name of the file in process as the console lines show it
  // Set once the file table is full: the files after are not opened.
  std::atomic<bool> files_full_{false};
  std::size_t not_held_programs_ = 0;
  std::size_t not_held_copies_ = 0;
  // Files read as fixed form with code in column 7, and the first of them.
  std::size_t free_looking_files_ = 0;
  std::string first_free_looking_;
};

// The files a --library pattern found after an earlier pass had: they are
// in the library as well.
void note_libraries_found_before(const PassList& list, Tables& tables) {
  std::unordered_map<std::string_view, std::size_t> copy_file_at;
  for (const Pass& pass : list.passes) {
    if (pass.found_before.empty()) continue;
    if (copy_file_at.empty()) {
      for (std::size_t i = 1; i <= tables.file_count(); ++i) {
        const FileEntry& file = tables.files.at(i);
        if (file.kind == FileKind::kCopyMember) copy_file_at.try_emplace(file.path, i);
      }
    }
    for (const std::string& path : pass.found_before) {
      auto found = copy_file_at.find(path);
      if (found == copy_file_at.end()) continue;
      std::vector<std::string>& libraries = tables.files.at(found->second).more_libraries;
      if (std::find(libraries.begin(), libraries.end(), pass.library) == libraries.end()) {
        libraries.emplace_back(pass.library);
      }
    }
  }
}

// The folder lists of the passes by the files' places in the file table;
// the files not entered are left out.
FolderLibraries folder_libraries(const PassList& list,
                                 const std::vector<std::vector<std::uint32_t>>& entered,
                                 std::size_t file_count) {
  FolderLibraries folders;
  folders.list_of_file.assign(file_count + 1, 0);
  folders.folder_only.assign(file_count + 1, false);
  for (std::size_t p = 0; p < list.passes.size(); ++p) {
    for (std::size_t f = 0; f < entered[p].size(); ++f) {
      const std::uint32_t index = entered[p][f];
      if (index == 0) continue;
      folders.list_of_file[index] = list.passes[p].files[f].folder_list;
      folders.folder_only[index] = list.passes[p].files[f].folder_only;
    }
  }
  folders.lists.resize(list.folder_lists.size());
  for (std::size_t l = 1; l < list.folder_lists.size(); ++l) {
    for (const FileRef& ref : list.folder_lists[l]) {
      const std::uint32_t index =
          ref.file < entered[ref.pass].size() ? entered[ref.pass][ref.file] : 0;
      if (index != 0) folders.lists[l].push_back(index);
    }
  }
  return folders;
}

// The libraries of --library, each once. Where there are any, COPY ... OF
// and IN are resolved, and names are kept whole.
std::vector<std::string> declared_libraries(const ProcessRequest& request) {
  std::vector<std::string> libraries;
  for (const CopyPattern& pattern : request.more_copy_patterns) {
    if (pattern.library.empty()) continue;
    if (std::find(libraries.begin(), libraries.end(), pattern.library) == libraries.end()) {
      libraries.push_back(pattern.library);
    }
  }
  return libraries;
}

}  // namespace

std::string console_name_field(std::string_view name) {
  std::string field(name);
  if (field.size() < 32) field.resize(32, ' ');
  field.push_back(' ');
  return field;
}

void save_scan_cache(Processed& processed, const RunMemo* memo, Diagnostics& diagnostics) {
  if (processed.cache == nullptr) return;
  std::string error;
  if (!processed.cache->save(memo, &error)) {
    diagnostics.report(
        Diagnostic(NoteKind::kCacheNotWritten,
                   "the cache " + processed.cache->path() + " was not written: " + error));
  }
}

Processed process_files(const ProcessRequest& request, FileSystem& files, Console& console,
                        Diagnostics& diagnostics) {
  Processed processed;
  // The tables are large and live for the whole run: set aside once.
  processed.tables = std::make_unique<Tables>();
  Tables& tables = *processed.tables;
  ProcessReport* report = &processed.report;
  clear_tables(tables, request.no_limits, declared_libraries(request));
  const PassList list = list_passes(request, files);
  // Replaced by the answer, the input would be lost: nothing is read.
  if (!list.output_input.empty()) {
    report->output_input = list.output_input;
    processed.outcome = ProcessOutcome::kOutputIsInput;
    return processed;
  }
  std::unique_ptr<ScanCache>& cache = processed.cache;
  if (!list.cache_input.empty()) {
    diagnostics.report(Diagnostic(NoteKind::kCachePassedOver,
                                  "the cache " + std::string(request.cache) + " is " +
                                      list.cache_input +
                                      ", a file this run reads: it is neither read nor written"));
  } else if (!request.cache.empty()) {
    cache = std::make_unique<ScanCache>(
        files, std::string(request.cache),
        scan_options_key(scan_rules(request, tables, false), tables.rules.libraries));
    std::string passed_over = cache->load();
    if (!passed_over.empty()) {
      diagnostics.report(Diagnostic(NoteKind::kCachePassedOver, std::move(passed_over)));
    } else if (!request.run_key.empty()) {
      // A run whose cache said nothing may be remembered: what it shows is
      // what a run without the cache shows.
      processed.memo_key = memo_key(request.run_key, list);
      const RunMemo* memo = cache->memo();
      std::vector<ScanRules> rules;
      for (const Pass& pass : list.passes) {
        rules.push_back(scan_rules(request, tables, pass.from_first_line));
      }
      if (memo != nullptr && memo->key == processed.memo_key &&
          output_in_place(*memo, request.output_path, files, *cache) &&
          finds_as_remembered(list, rules, request.jobs, files, *cache, &processed.keep_again)) {
        processed.outcome = ProcessOutcome::kRemembered;
        return processed;
      }
    }
  }
  // Without limits the tables grow; room set aside for the files listed
  // (and a few member entries each, as a shop's programs have) spares
  // moving every entry as they grow. Room never touched costs no memory.
  tables.files.reserve(list.file_count());
  tables.members.reserve(list.file_count() * kMemberRoomAFile);
  auto loop = std::make_unique<ProcessingLoop>(request, tables, files, console, diagnostics,
                                               *report, cache.get());
  if (request.progress != nullptr) request.progress->set_files_found(list.file_count());
  // With folder lists, where each file listed went in the file table.
  std::vector<std::vector<std::uint32_t>> entered(list.passes.size());
  const bool folders = !list.folder_lists.empty();
  for (std::size_t i = 0; i < list.passes.size(); ++i) {
    const Pass& pass = list.passes[i];
    report->passes.push_back(PassSummary{std::string(pass.pattern), pass.kind, pass.from_option,
                                         pass.files.size(), std::string(pass.library)});
    if (!loop->run_pass(pass, folders ? &entered[i] : nullptr)) {
      processed.outcome = ProcessOutcome::kNotFound;
      // A run that ends here writes no cache.
      cache.reset();
      return processed;
    }
  }
  if (folders) report->folder_libraries = folder_libraries(list, entered, tables.file_count());
  loop->report_passes(list);
  note_libraries_found_before(list, tables);
  report->system_names = system_member_names(tables, request.system_patterns);
  return processed;
}

}  // namespace mbrgrid
