// The run's report: what the writers are given beside the answer, built once
// after the passes and the answer. It holds facts, never text made for one
// writer: the options in effect, the passes, every note the run gave as a
// value (its kind tells where each writer puts it), the statements not
// counted and the usage facts. Each writer derives its page or document from
// the answer and this report.
#ifndef MBRGRID_ANSWER_RUN_REPORT_H_
#define MBRGRID_ANSWER_RUN_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answer/affected_programs.h"
#include "answer/usage_notes.h"
#include "scan/diagnostics.h"
#include "scan/source_format.h"
#include "scan/statement.h"
#include "scan/tables.h"

namespace mbrgrid {

// A pass over one pattern, as the passes made it.
struct PassSummary {
  std::string pattern;
  FileKind kind = FileKind::kProgram;
  bool from_option = false;  // --programs or --copy
  std::size_t files = 0;     // the files it found to read
  std::string library;       // a --library pass's library name, in capitals
};

// A statement that was not counted, and where it stands.
struct UncountedStatement {
  Uncounted kind = Uncounted::kNotInCapitals;
  std::string name;  // the member it names, as written
  std::string file;  // the file as the console shows it
  std::uint32_t line = 0;
};

// The note kind that counts such a statement.
constexpr NoteKind uncounted_kind(const UncountedStatement& statement) {
  switch (statement.kind) {
    case Uncounted::kNotInCapitals:
      return NoteKind::kUncountedOtherCase;
    case Uncounted::kSqlInclude:
      return NoteKind::kUncountedSqlInclude;
    case Uncounted::kNameOnNextLine:
    case Uncounted::kWithoutName:
      return NoteKind::kNamelessCopy;
  }
  return NoteKind::kUncountedOtherCase;  // not reached: every kind is above
}

// The options in effect that change the answer or the run (--format and -o
// are the output itself).
struct RunOptions {
  bool any_case = false;
  bool sql_include = false;
  bool no_limits = false;  // counts in full, heading never cut
  bool modern = false;
  bool quiet = false;
  std::string_view source_format_given;           // --source-format; empty: not given
  std::string_view source_format_read = "fixed";  // the form read: fixed, variable, free, auto
  std::vector<std::string> members;               // --member
  std::vector<std::string> system_members;        // --system
  unsigned jobs_given = 0;                        // --jobs; 0: not given
  unsigned jobs = 1;                              // the threads in effect
  std::string make_target;                        // --make-target; empty: the default, {path}.o
};

struct RunReport {
  std::string version;
  std::string run_date;    // yymmdd
  std::string title_name;  // the output, as the title line of the matrix names it
  std::string program_pattern;
  std::string copy_pattern;
  // The exit status the run ends with once the answer is written: complete
  // or with something unread.
  int exit_status = 0;
  RunOptions options;
  // Every pass in order.
  std::vector<PassSummary> passes;
  // Every note of the run in order: those of the passes and of the answer,
  // then those the console shows after the output (the usage notes, the
  // library misses, the name clashes).
  std::vector<Diagnostic> notes;
  // Every statement not counted, in the order read.
  std::vector<UncountedStatement> uncounted;
  // The members without a file and the copy-member files no program uses,
  // every one.
  UsageFacts usage;
  // Asked about changes: the programs they lead to, each with the changed
  // paths, members, marks and vias that lead there; null otherwise.
  const AffectedPrograms* changes = nullptr;
};

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_RUN_REPORT_H_
