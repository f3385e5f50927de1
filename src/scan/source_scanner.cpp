#include "scan/source_scanner.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "scan/member_name.h"
#include "scan/name.h"
#include "scan/table_ops.h"

namespace mbrgrid {

namespace {

constexpr WordSlot kCopyWord = fixed_text<kWordSlotWidth>("COPY");
constexpr WordSlot kDataWord = fixed_text<kWordSlotWidth>("DATA");
constexpr WordSlot kDivisionWord = fixed_text<kWordSlotWidth>("DIVISION");

constexpr std::uint64_t kEightSpaces = 0x2020202020202020;

// The number of spaces at the start of the 8 bytes at `bytes`.
std::size_t leading_spaces(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  std::uint64_t differs = word ^ kEightSpaces;
  if (differs == 0) return 8;
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(differs)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(differs)) / 8;
  }
}

// True when the second word of the split (the first word of the program
// text) would be exactly COPY or DATA. It follows the split's own steps up to
// that word, so no line it rejects could have been classified otherwise.
inline bool starts_with_copy_or_data(const char* record) {
  const char* area = record + kScannedAreaStart;
  std::size_t p = 0;
  if (area[0] == ' ') {
    // The usual line: an empty first word, then a run of spaces, skipped 8
    // at a time. The area ends 8 columns before the record does, so every
    // load stays inside the record.
    p = 1;
    for (;;) {
      std::size_t spaces = leading_spaces(area + p);
      p += spaces;
      if (spaces < 8 || p >= kScannedAreaWidth) break;
    }
  } else {
    // A first word in column 7: up to its space run or its period.
    while (p < kScannedAreaWidth && area[p] != ' ' && area[p] != '.') ++p;
    if (p >= kScannedAreaWidth) return false;
    if (area[p] == '.') {
      ++p;
    } else {
      while (p < kScannedAreaWidth && area[p] == ' ') ++p;
    }
  }
  // The second word must be four characters followed by its end.
  if (p + 4 > kScannedAreaWidth) return false;
  const char* word = area + p;
  if (std::memcmp(word, "COPY", 4) != 0 && std::memcmp(word, "DATA", 4) != 0) return false;
  return p + 4 == kScannedAreaWidth || word[4] == ' ' || word[4] == '.';
}

// The body of may_be_copy_or_data, kept apart so that the line loop of
// scan_file can have it inline. Bytes past the line's end are read as they
// stand in the buffer, not as the spaces of its record: a line shorter than 7
// columns is never a COPY or DATA DIVISION line, so whatever is found for it
// is right or is settled by the exact test; in a longer line, the first word
// after a blank column 7 starts within the line if it is COPY or DATA, so
// the bytes before it and its first four are the line's own.
//
// A comment line is never taken; one with another indicator than a space
// always, the exact test deciding. The tests are combined without jumps:
// comment lines come at random, and a mispredicted jump costs more than
// looking at the first word of a line that does not need it.
inline bool may_start_with_copy_or_data(const char* line) {
  const char indicator = line[kScannedAreaStart];
  const char* text = line + kScannedAreaStart + 1;
  std::size_t spaces = leading_spaces(text);
  if (spaces == 8) {
    spaces += leading_spaces(text + 8);
    if (spaces == 16) return indicator != '*';
  }
  const char* word = text + spaces;
  unsigned named = (std::memcmp(word, "COPY", 4) == 0) | (std::memcmp(word, "DATA", 4) == 0);
  unsigned blank = indicator == ' ';
  unsigned comment = indicator == '*';
  return ((named & blank) | ((blank | comment) ^ 1)) != 0;
}

void warn_read_error(const RunState& state, Console& console) {
  std::string_view name = state.input_file_name;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::string line = "mbrgrid: error reading ";
  line.append(name);
  line.append(": ");
  line.append(state.reader.error());
  console.warn(line);
}

// The body of classify_line, kept apart so that the loop of scan_file can
// have it inline: most lines are rejected here without a call.
inline LineKind classify_record(const char* record, WordSlots& slots) {
  if (!starts_with_copy_or_data(record)) return LineKind::kOther;
  split_leading_words(record, slots);
  return classify_words(slots);
}

// The body of read_source_line, kept apart so that the loop of scan_file
// can have it inline: it runs for every line.
inline void read_next_source_line(RecordReader& reader, FileScan& scan) {
  for (;;) {
    ReadOutcome outcome = reader.next();
    ++scan.line_no;
    if (outcome != ReadOutcome::kRecord) {
      scan.at_end = true;
      scan.read_failed = outcome == ReadOutcome::kError;
      return;
    }
    if (reader.record()[kScannedAreaStart] != '*') return;
  }
}

// Acts on one line of program text, given as its record. Returns false when
// the member table is full and the scan must stop.
bool take_record(RunState& state, Console& console, FileScan& scan, WordSlots& slots,
                 const char* record) {
  switch (classify_record(record, slots)) {
    case LineKind::kDataDivision:
      scan.copy_scan_on = true;
      break;
    case LineKind::kCopy:
      if (!scan.copy_scan_on) break;
      // The count only tells whether the file has COPY statements: it stops
      // at its largest value instead of wrapping to none.
      if (scan.copies_in_file < UINT16_MAX) ++scan.copies_in_file;
      if (record_member(state.tables, console, view(extract_member_name(slots)), scan.line_no)) {
        return false;
      }
      break;
    case LineKind::kOther:
      break;
  }
  return true;
}

// The same for a plain line as it stands in the reader's buffer: its record
// is built first, the line padded with spaces, and a comment line is skipped
// as read_source_line would skip it.
bool take_plain_line(RunState& state, Console& console, FileScan& scan, WordSlots& slots,
                     const char* line, std::size_t length) {
  std::array<char, kRecordWidth> record;
  std::memcpy(record.data(), line, kRecordWidth);
  std::memset(record.data() + length, ' ', kRecordWidth - length);
  if (record[kScannedAreaStart] == '*') return true;
  return take_record(state, console, scan, slots, record.data());
}

}  // namespace

LineKind classify_words(const WordSlots& slots) {
  if (slots.slot(2) == kDataWord && slots.slot(3) == kDivisionWord) return LineKind::kDataDivision;
  if (slots.slot(2) == kCopyWord) return LineKind::kCopy;
  return LineKind::kOther;
}

LineKind classify_line(const char* record, WordSlots& slots) {
  return classify_record(record, slots);
}

bool may_be_copy_or_data(const char* line) {
  return may_start_with_copy_or_data(line);
}

void read_source_line(RecordReader& reader, FileScan& scan) {
  read_next_source_line(reader, scan);
}

void scan_file(RunState& state, Console& console, ByteSource& input) {
  RecordReader& reader = state.reader;
  reader.start(input);
  FileScan scan;
  scan.copy_scan_on = state.pass_pattern == state.copy_pattern;
  WordSlots slots;
  for (;;) {
    // The plain lines, straight from the reader's buffer: most are counted
    // and no more. The count is kept apart from `scan` so that it can stay
    // in a register.
    std::uint32_t line_no = scan.line_no;
    bool go_on = reader.take_plain_lines([&](const char* line, std::size_t length) {
      ++line_no;
      if (!may_start_with_copy_or_data(line)) return true;
      scan.line_no = line_no;
      return take_plain_line(state, console, scan, slots, line, length);
    });
    scan.line_no = line_no;
    if (!go_on) return;  // the member table is full: the file's run is not closed
    // A line the plain path does not take, with its tabs, CRs or 0x1A, or
    // longer than 80 columns; or the end.
    read_next_source_line(reader, scan);
    if (scan.at_end) break;
    if (!take_record(state, console, scan, slots, reader.record())) return;
  }
  if (scan.read_failed) warn_read_error(state, console);
  if (scan.copies_in_file >= 1) {
    state.tables.files.at(state.tables.file_count).last_member = state.tables.member_count;
  }
}

}  // namespace mbrgrid
