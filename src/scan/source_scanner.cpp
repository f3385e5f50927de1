#include "scan/source_scanner.h"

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
  split_words(record, slots);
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

}  // namespace

LineKind classify_words(const WordSlots& slots) {
  if (slots.slot(2) == kDataWord && slots.slot(3) == kDivisionWord) return LineKind::kDataDivision;
  if (slots.slot(2) == kCopyWord) return LineKind::kCopy;
  return LineKind::kOther;
}

LineKind classify_line(const char* record, WordSlots& slots) {
  return classify_record(record, slots);
}

void read_source_line(RecordReader& reader, FileScan& scan) {
  read_next_source_line(reader, scan);
}

void scan_file(RunState& state, Console& console, ByteSource& input) {
  state.reader.start(input);
  FileScan scan;
  scan.copy_scan_on = state.pass_pattern == state.copy_pattern;
  WordSlots slots;
  for (;;) {
    read_next_source_line(state.reader, scan);
    if (scan.at_end) break;
    switch (classify_record(state.reader.record(), slots)) {
      case LineKind::kDataDivision:
        scan.copy_scan_on = true;
        break;
      case LineKind::kCopy:
        if (!scan.copy_scan_on) break;
        ++scan.copies_in_file;
        if (record_member(state.tables, console, view(extract_member_name(slots)), scan.line_no)) {
          return;  // the member table is full: the file's run is not closed
        }
        break;
      case LineKind::kOther:
        break;
    }
  }
  if (scan.read_failed) warn_read_error(state, console);
  if (scan.copies_in_file >= 1) {
    state.tables.files.at(state.tables.file_count).last_member = state.tables.member_count;
  }
}

}  // namespace mbrgrid
