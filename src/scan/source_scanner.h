// Scanning one source file for its COPY statements.
//
// A COPY statement is recognised only where COPY, in capitals, is the first
// word of the program text, and only while recognition is on: from the first
// line in a copy-member file (or when both patterns are the same text),
// otherwise from the DATA DIVISION header on. Comment lines (an asterisk in
// column 7) are skipped but counted as lines.
#ifndef MBRGRID_SCAN_SOURCE_SCANNER_H_
#define MBRGRID_SCAN_SOURCE_SCANNER_H_

#include <cstdint>

#include "platform/byte_source.h"
#include "platform/console.h"
#include "platform/record_reader.h"
#include "run/run_state.h"
#include "scan/word_splitter.h"

namespace mbrgrid {

// The state of the scan of one file, set afresh for each file.
struct FileScan {
  std::uint32_t line_no = 0;         // lines read so far, comment lines included
  std::uint16_t copies_in_file = 0;  // COPY statements recognised
  bool copy_scan_on = false;
  bool at_end = false;       // the file has ended or the scan was stopped
  bool read_failed = false;  // the end came from a failed read
};

// Scans the file open on `input` to its end, handing every member name to
// record_member for the current file (the file table's entry file_count,
// which the caller has added). Starts state.reader on `input` itself. At the
// end sets the file's last_member when it had a COPY statement; a full member
// table stops the scan at once and leaves last_member 0. A failed read ends
// the file as its end would, with one warning naming the file and the reason.
void scan_file(RunState& state, Console& console, ByteSource& input);

// Reads up to and including the next line that is not a comment line, or sets
// scan.at_end. Every line read counts in scan.line_no, the end included.
void read_source_line(RecordReader& reader, FileScan& scan);

enum class LineKind {
  kOther,
  kDataDivision,  // DATA DIVISION as the first two words of the program text
  kCopy,          // COPY as the first word of the program text
};

// Classifies a line from its words: slots 2 and 3 are examined.
LineKind classify_words(const WordSlots& slots);

// Classifies an 80-column record exactly as split_words and classify_words
// would, but splits only the lines whose first word of program text is COPY
// or DATA, and those only up to their third word. For kCopy, `slots` holds
// slots 1 to 3 of the split line, the member name among them.
LineKind classify_line(const char* record, WordSlots& slots);

// False when the line at `line`, whose record is its bytes up to its line end
// padded with spaces, is surely neither a COPY nor a DATA DIVISION line: a
// comment line, or one whose first word of program text does not begin with
// COPY or DATA. True asks for the exact test of classify_line. Reads the 80
// bytes from `line` on as they stand, past the line's end too.
bool may_be_copy_or_data(const char* line);

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_SOURCE_SCANNER_H_
