// Scanning one source file for its COPY statements.
//
// A COPY statement is recognised where COPY, in capitals, is the first word
// of the program text, and only while recognition is on: from the first line
// in a copy-member file (or when both patterns are the same text), otherwise
// from the DATA DIVISION header on. Comment lines (an asterisk in column 7)
// are skipped but counted as lines. The rules may widen what counts: the
// words in any case, and two forms of SQL INCLUDE counted as COPY; they may
// read the lines in variable or free form, switched by directives, and take
// a COPY statement over several lines.
#ifndef MBRGRID_SCAN_SOURCE_SCANNER_H_
#define MBRGRID_SCAN_SOURCE_SCANNER_H_

#include <cstdint>
#include <string_view>

#include "platform/byte_source.h"
#include "scan/fixed_form.h"
#include "scan/record_reader.h"
#include "scan/source_format.h"
#include "scan/statement.h"

namespace mbrgrid {

struct ScanRules {
  // Recognition is on from the first line: a copy-member file, or a program
  // when both patterns are the same text.
  bool from_first_line = false;
  // COPY, DATA, DIVISION, EXEC, SQL and INCLUDE in any mix of ASCII case;
  // member names then go to capitals.
  bool any_case = false;
  // EXEC SQL INCLUDE NAME, and INCLUDE NAME after a line of EXEC SQL alone,
  // count as COPY NAME.
  bool sql_include = false;
  // Member names whole, not cut to the 32 characters of a word slot.
  bool whole_names = false;
  // The form each file starts in; kAuto chooses it from the file's first
  // lines.
  SourceFormat format = SourceFormat::kFixed;
  // Format directives switch the form from the next line on.
  bool directives = false;
  // A COPY statement runs to its period, over several lines: its name may
  // stand on a later line, and no line inside the pseudo-text of its
  // REPLACING phrase (or of a REPLACE statement) starts a statement.
  bool statements = false;
};

// Where the statements found go: the member table, or a buffer to commit.
class StatementSink {
 public:
  virtual ~StatementSink() = default;
  // A statement that counts. Returns false when the scan must stop (the
  // member table is full). The views in `statement` are valid during the
  // call.
  virtual bool member(const Statement& statement) = 0;
  // A statement that does not count: its member name in capitals, its line;
  // no library.
  virtual void uncounted(Uncounted kind, const Statement& statement) = 0;
};

struct ScanOutcome {
  bool stopped = false;      // the sink stopped the scan: the file's run stays open
  bool had_copy = false;     // at least one statement counted
  bool read_failed = false;  // the end came from a failed read; the reader says why
  // Read as fixed form line by line, some line holds code in column 7, as
  // free form does.
  bool looks_free = false;
};

// The state of the scan of one file, set afresh for each file.
struct FileScan {
  std::uint32_t line_no = 0;         // lines read so far, comment lines included
  std::uint16_t copies_in_file = 0;  // statements counted, stopping at its largest value
  bool copy_scan_on = false;
  // Recognition as it would be with the words in any case, for the notes.
  bool any_case_scan_on = false;
  // What the last line neither blank in columns 8 to 72 nor a comment was:
  // 0 anything else, 1 EXEC SQL alone in capitals, 2 in another case.
  std::uint8_t exec_sql_before = 0;
  bool at_end = false;                         // the file has ended or the scan was stopped
  bool read_failed = false;                    // the end came from a failed read
  bool looks_free = false;                     // a line with code in column 7
  SourceFormat format = SourceFormat::kFixed;  // the form of the lines read now
};

// Scans the file open on `input` to its end, handing every member name to
// `sink`. Starts `reader` on `input` itself.
ScanOutcome scan_file(RecordReader& reader, ByteSource& input, const ScanRules& rules,
                      StatementSink& sink);

// Reads up to and including the next line that is not a comment line, or sets
// scan.at_end. Every line read counts in scan.line_no, the end included.
// Inline: the scan runs it for every line its plain path does not take.
inline void read_source_line(RecordReader& reader, FileScan& scan) {
  for (;;) {
    ReadOutcome outcome = reader.next();
    ++scan.line_no;
    if (outcome != ReadOutcome::kRecord) {
      scan.at_end = true;
      scan.read_failed = outcome == ReadOutcome::kError;
      return;
    }
    if (!is_comment_line(reader.record())) return;
  }
}

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_SOURCE_SCANNER_H_
