// Scanning one source file for its COPY statements.
//
// A COPY statement is recognised where COPY, in capitals, is the first word
// of the program text, and only while recognition is on: from the first line
// in a copy-member file (or when both patterns are the same text), otherwise
// from the DATA DIVISION header on. Comment lines (an asterisk in column 7)
// are skipped but counted as lines. The rules may widen what counts: the
// words in any case, and two forms of SQL INCLUDE counted as COPY.
#ifndef MBRGRID_SCAN_SOURCE_SCANNER_H_
#define MBRGRID_SCAN_SOURCE_SCANNER_H_

#include <cstdint>
#include <string_view>

#include "platform/byte_source.h"
#include "platform/record_reader.h"
#include "scan/word_splitter.h"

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
};

// Statements the rules do not count but a wider rule would.
enum class Uncounted : std::uint8_t {
  // COPY (or with SQL INCLUDE on, INCLUDE) not in capitals, or after a
  // DATA DIVISION header that is not
  kNotInCapitals,
  kSqlInclude,  // an SQL INCLUDE in either form, SQL INCLUDE being off
};

// Where the statements found go: the member table, or a buffer to commit.
class StatementSink {
 public:
  virtual ~StatementSink() = default;
  // A member named by a statement that counts, on line `line_no`. Returns
  // false when the scan must stop (the member table is full).
  virtual bool member(std::string_view name, std::uint32_t line_no) = 0;
  // A statement that does not count; `name` in capitals.
  virtual void uncounted(Uncounted kind, std::string_view name, std::uint32_t line_no) = 0;
};

struct ScanOutcome {
  bool stopped = false;      // the sink stopped the scan: the file's run stays open
  bool had_copy = false;     // at least one statement counted
  bool read_failed = false;  // the end came from a failed read; the reader says why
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
  bool at_end = false;       // the file has ended or the scan was stopped
  bool read_failed = false;  // the end came from a failed read
};

// Scans the file open on `input` to its end, handing every member name to
// `sink`. Starts `reader` on `input` itself.
ScanOutcome scan_file(RecordReader& reader, ByteSource& input, const ScanRules& rules,
                      StatementSink& sink);

// Reads up to and including the next line that is not a comment line, or sets
// scan.at_end. Every line read counts in scan.line_no, the end included.
void read_source_line(RecordReader& reader, FileScan& scan);

enum class LineKind : std::uint8_t {
  kOther,
  kDataDivision,    // DATA DIVISION as the first two words of the program text
  kCopy,            // COPY as the first word; the name in slot 3
  kExecSql,         // exactly the two words EXEC SQL
  kExecSqlInclude,  // EXEC SQL INCLUDE as the first three words; the name in slot 5
  kInclude,         // INCLUDE as the first word; the name in slot 3
};

struct LineClass {
  LineKind kind = LineKind::kOther;
  bool capitals = true;  // every word that tells the kind is in capitals
  bool operator==(const LineClass&) const = default;
};

// Classifies a line from its words, in any case: slots 2 to 7 are examined.
LineClass classify_words(const WordSlots& slots);

// Classifies an 80-column record exactly as split_words and classify_words
// would, but splits only the lines whose first word of program text is COPY,
// DATA, EXEC or INCLUDE in some case. `slots` then holds the split of the
// line up to its name.
LineClass classify_line(const char* record, WordSlots& slots);

// False when the line at `line`, whose record is its bytes up to its line end
// padded with spaces, is surely none of those lines: a comment line, or one
// whose first word of program text does not begin with COPY, DATA, EXEC or
// INCL in some case. True asks for the exact test of classify_line. Reads
// the 80 bytes from `line` on as they stand, past the line's end too.
bool may_be_statement(const char* line);

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_SOURCE_SCANNER_H_
