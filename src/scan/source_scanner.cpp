#include "scan/source_scanner.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "scan/fixed_form.h"
#include "scan/member_name.h"
#include "scan/name.h"

namespace mbrgrid {

namespace {

constexpr std::uint64_t kEightSpaces = 0x2020202020202020;

constexpr WordSlot kCopyInCapitals = fixed_text<kWordSlotWidth>("COPY");

// exec_sql_before values.
constexpr std::uint8_t kNoExecSql = 0;
constexpr std::uint8_t kExecSqlInCapitals = 1;
constexpr std::uint8_t kExecSqlInOtherCase = 2;

// An ASCII letter and the same letter in the other case differ in 0x20
// alone; no other byte becomes a small letter by setting that bit.
constexpr bool same_letter(char c, char capital) {
  return (static_cast<unsigned char>(c) | 0x20) == (static_cast<unsigned char>(capital) | 0x20);
}

enum class WordMatch { kNo, kCapitals, kOtherCase };

// Whether `slot` holds exactly `word` (in capitals), in some case.
WordMatch match_word(const WordSlot& slot, std::string_view word) {
  bool capitals = true;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (slot[i] == word[i]) continue;
    if (!same_letter(slot[i], word[i])) return WordMatch::kNo;
    capitals = false;
  }
  for (std::size_t i = word.size(); i < kWordSlotWidth; ++i) {
    if (slot[i] != ' ') return WordMatch::kNo;
  }
  return capitals ? WordMatch::kCapitals : WordMatch::kOtherCase;
}

bool is_blank_slot(const WordSlot& slot) {
  for (char c : slot) {
    if (c != ' ') return false;
  }
  return true;
}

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

// True when the `length` bytes at `word` are `keyword` in some case.
bool is_keyword(const char* word, std::size_t length, std::string_view keyword) {
  if (length != keyword.size()) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (!same_letter(word[i], keyword[i])) return false;
  }
  return true;
}

// How many words the split must take to tell the kind of a line whose first
// word of program text would be COPY, DATA, EXEC or INCLUDE in some case, or
// 0 for any other line. It follows the split's own steps up to that word, so
// no line it rejects could have been classified otherwise.
inline std::size_t words_to_split(const char* record) {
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
    if (p >= kScannedAreaWidth) return 0;
    if (area[p] == '.') {
      ++p;
    } else {
      while (p < kScannedAreaWidth && area[p] == ' ') ++p;
    }
  }
  if (p + 4 > kScannedAreaWidth) return 0;
  const char* word = area + p;
  std::size_t length = 0;
  while (p + length < kScannedAreaWidth && length < 8 && word[length] != ' ' &&
         word[length] != '.') {
    ++length;
  }
  switch (static_cast<unsigned char>(word[0]) | 0x20) {
    case 'c':
      return is_keyword(word, length, "COPY") ? 3 : 0;
    case 'd':
      return is_keyword(word, length, "DATA") ? 3 : 0;
    case 'i':
      return is_keyword(word, length, "INCLUDE") ? 3 : 0;
    case 'e':
      // EXEC SQL alone on its line is told by the words after it as well.
      return is_keyword(word, length, "EXEC") ? kScannedAreaWidth : 0;
    default:
      return 0;
  }
}

// The first four letters of the keywords a statement begins with, in small
// letters, as a little-endian number each.
constexpr std::uint32_t four_letters(const char* text) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

constexpr std::uint32_t keyword_slot(std::uint32_t word) {
  return (word * 0xDu) >> 29;
}

// Each keyword in the slot it is sent to, 0 elsewhere: no word with the
// small-letter bits set is 0.
constexpr std::array<std::uint32_t, 8> kKeywordSlots = [] {
  std::array<std::uint32_t, 8> slots{};
  for (const char* keyword : {"copy", "data", "exec", "incl"}) {
    slots[keyword_slot(four_letters(keyword))] = four_letters(keyword);
  }
  return slots;
}();
static_assert(kKeywordSlots[keyword_slot(four_letters("copy"))] == four_letters("copy") &&
                  kKeywordSlots[keyword_slot(four_letters("data"))] == four_letters("data") &&
                  kKeywordSlots[keyword_slot(four_letters("exec"))] == four_letters("exec") &&
                  kKeywordSlots[keyword_slot(four_letters("incl"))] == four_letters("incl"),
              "each keyword has a slot of its own");

// The body of may_be_statement, kept apart so that the line loop of
// scan_file can have it inline. Bytes past the line's end are read as they
// stand in the buffer, not as the spaces of its record: a line shorter than 7
// columns is never a statement, so whatever is found for it is right or is
// settled by the exact test; in a longer line, the first word after a blank
// column 7 starts within the line if it is a keyword, so the bytes before it
// and its first four are the line's own.
//
// A comment line is never taken; one with another indicator than a space
// always, the exact test deciding. The tests are combined without jumps:
// comment lines come at random, and a mispredicted jump costs more than
// looking at the first word of a line that does not need it.
inline bool may_start_with_statement(const char* line) {
  const char indicator = line[kIndicatorColumn];
  const char* text = line + kProgramTextStart;
  std::size_t spaces = leading_spaces(text);
  if (spaces == 8) {
    spaces += leading_spaces(text + 8);
    if (spaces == 16) return indicator != kCommentIndicator;
  }
  // Four bytes with the bit that tells small letters from capitals set: the
  // keywords then compare in any case. Bytes that only look alike pass too,
  // and the exact test settles them. One multiplication sends each of the
  // four keywords to a slot of its own, so one comparison tells them all.
  const std::uint32_t word = four_letters(text + spaces) | 0x20202020;
  const unsigned named = static_cast<unsigned>(kKeywordSlots[keyword_slot(word)] == word);
  unsigned blank = indicator == ' ';
  unsigned comment = indicator == kCommentIndicator;
  return ((named & blank) | ((blank | comment) ^ 1)) != 0;
}

// The body of classify_line, kept apart so that the loop of scan_file can
// have it inline: most lines are rejected here without a call.
inline LineClass classify_record(const char* record, WordSlots& slots) {
  std::size_t words = words_to_split(record);
  if (words == 0) return LineClass{};
  split_leading_words(record, slots, words);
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
    if (!is_comment_line(reader.record())) return;
  }
}

// Acts on the lines of one file.
class LineTaker {
 public:
  LineTaker(const ScanRules& rules, StatementSink& sink, FileScan& scan)
      : rules_(rules), sink_(sink), scan_(scan) {}

  // Acts on one line of program text, given as its record. Returns false
  // when the scan must stop.
  bool take_record(const char* record) {
    LineClass line = classify_record(record, slots_);
    const std::uint8_t exec_sql_before = scan_.exec_sql_before;
    if (line.kind == LineKind::kExecSql) {
      scan_.exec_sql_before = line.capitals ? kExecSqlInCapitals : kExecSqlInOtherCase;
    } else if (exec_sql_before != kNoExecSql &&
               (line.kind != LineKind::kOther || !is_blank_program_text(record))) {
      scan_.exec_sql_before = kNoExecSql;
    }
    const bool in_case = line.capitals || rules_.any_case;
    switch (line.kind) {
      case LineKind::kDataDivision:
        if (in_case) scan_.copy_scan_on = true;
        scan_.any_case_scan_on = true;
        return true;
      case LineKind::kCopy:
        return take_statement(false, in_case, 3);
      case LineKind::kExecSqlInclude:
        return take_statement(true, in_case, 5);
      case LineKind::kInclude:
        if (exec_sql_before == kNoExecSql) return true;
        return take_statement(
            true, in_case && (exec_sql_before == kExecSqlInCapitals || rules_.any_case), 3);
      case LineKind::kExecSql:
      case LineKind::kOther:
        break;
    }
    return true;
  }

  // A plain line that holds no statement: what it does to the look-back of
  // INCLUDE after EXEC SQL. A comment line and a blank one leave it.
  void pass_over_plain_line(const char* line, std::size_t length) {
    if (is_comment_line(line)) return;
    const std::size_t end = length < kProgramTextStart + kProgramTextWidth
                                ? length
                                : kProgramTextStart + kProgramTextWidth;
    for (std::size_t i = kProgramTextStart; i < end; ++i) {
      if (line[i] != ' ') {
        scan_.exec_sql_before = kNoExecSql;
        return;
      }
    }
  }

  // The same for a plain line as it stands in the reader's buffer: its record
  // is built first, the line padded with spaces, and a comment line is
  // skipped as read_source_line would skip it.
  bool take_plain_line(const char* line, std::size_t length) {
    std::array<char, kRecordWidth> record;
    std::memcpy(record.data(), line, kRecordWidth);
    std::memset(record.data() + length, ' ', kRecordWidth - length);
    if (is_comment_line(record.data())) return true;
    return take_record(record.data());
  }

 private:
  // A COPY statement, or an SQL INCLUDE (`sql`), whose words are in the case
  // the rules ask for (`in_case`); its name in slot `k`.
  bool take_statement(bool sql, bool in_case, std::size_t k) {
    const bool counts_sql = !sql || rules_.sql_include;
    if (!counts_sql || !in_case || !scan_.copy_scan_on) {
      // Recognition on in some case: the statement would count with the
      // words in any case, or with SQL INCLUDE on.
      if (scan_.any_case_scan_on) {
        sink_.uncounted(counts_sql ? Uncounted::kNotInCapitals : Uncounted::kSqlInclude,
                        in_capitals(whole_name(k)), scan_.line_no);
      }
      return true;
    }
    // The count only tells whether the file has COPY statements: it stops at
    // its largest value instead of wrapping to none.
    if (scan_.copies_in_file < UINT16_MAX) ++scan_.copies_in_file;
    std::string_view name;
    if (rules_.whole_names) {
      name = whole_name(k);
    } else {
      slot_name_ = extract_member_name(slots_, k);
      name = view(slot_name_);
    }
    if (rules_.any_case) name = in_capitals(name);
    return sink_.member(name, scan_.line_no);
  }

  std::string_view whole_name(std::size_t k) const { return extract_whole_member_name(slots_, k); }

  // `name` with ASCII letters in capitals, in a buffer of the taker's.
  std::string_view in_capitals(std::string_view name) {
    std::size_t length = name.size() < folded_.size() ? name.size() : folded_.size();
    for (std::size_t i = 0; i < length; ++i) folded_[i] = ascii_capital(name[i]);
    return std::string_view(folded_.data(), length);
  }

  const ScanRules& rules_;
  StatementSink& sink_;
  FileScan& scan_;
  WordSlots slots_;
  WordSlot slot_name_{};
  std::array<char, kScannedAreaWidth> folded_{};
};

}  // namespace

LineClass classify_words(const WordSlots& slots) {
  const WordSlot& first = slots.slot(2);
  // The commonest statement, COPY in capitals, is told by one comparison.
  if (first == kCopyInCapitals) return LineClass{LineKind::kCopy, true};
  LineClass line;
  auto is = [&](std::size_t k, std::string_view word) {
    WordMatch match = match_word(slots.slot(k), word);
    if (match == WordMatch::kOtherCase) line.capitals = false;
    return match != WordMatch::kNo;
  };
  switch (static_cast<unsigned char>(first[0]) | 0x20) {
    case 'd':
      if (is(2, "DATA") && is(3, "DIVISION")) line.kind = LineKind::kDataDivision;
      break;
    case 'c':
      if (is(2, "COPY")) line.kind = LineKind::kCopy;
      break;
    case 'i':
      if (is(2, "INCLUDE")) line.kind = LineKind::kInclude;
      break;
    case 'e':
      if (!is(2, "EXEC") || !is(3, "SQL")) break;
      if (is(4, "INCLUDE")) {
        line.kind = LineKind::kExecSqlInclude;
      } else if (is_blank_slot(slots.slot(4)) && is_blank_slot(slots.slot(5)) &&
                 is_blank_slot(slots.slot(6)) && is_blank_slot(slots.slot(7))) {
        line.kind = LineKind::kExecSql;
      }
      break;
    default:
      break;
  }
  if (line.kind == LineKind::kOther) return LineClass{};
  return line;
}

LineClass classify_line(const char* record, WordSlots& slots) {
  return classify_record(record, slots);
}

bool may_be_statement(const char* line) {
  return may_start_with_statement(line);
}

void read_source_line(RecordReader& reader, FileScan& scan) {
  read_next_source_line(reader, scan);
}

ScanOutcome scan_file(RecordReader& reader, ByteSource& input, const ScanRules& rules,
                      StatementSink& sink) {
  reader.start(input);
  FileScan scan;
  scan.copy_scan_on = rules.from_first_line;
  scan.any_case_scan_on = rules.from_first_line;
  LineTaker taker(rules, sink, scan);
  ScanOutcome outcome;
  for (;;) {
    // The plain lines, straight from the reader's buffer: most are counted
    // and no more. The count is kept apart from `scan` so that it can stay
    // in a register.
    std::uint32_t line_no = scan.line_no;
    // Whether a line of EXEC SQL alone waits for its INCLUDE: most files
    // have none, and a copy kept here stays in a register.
    bool looking_back = scan.exec_sql_before != 0;
    bool go_on = reader.take_plain_lines([&](const char* line, std::size_t length) {
      ++line_no;
      if (!may_start_with_statement(line)) {
        if (looking_back) {
          taker.pass_over_plain_line(line, length);
          looking_back = scan.exec_sql_before != 0;
        }
        return true;
      }
      scan.line_no = line_no;
      const bool taken = taker.take_plain_line(line, length);
      looking_back = scan.exec_sql_before != 0;
      return taken;
    });
    scan.line_no = line_no;
    if (!go_on) {
      // The member table is full: the file's run is not closed.
      outcome.stopped = true;
      return outcome;
    }
    // A line the plain path does not take, with its tabs, CRs or 0x1A, or
    // longer than 80 columns; or the end.
    read_next_source_line(reader, scan);
    if (scan.at_end) break;
    if (!taker.take_record(reader.record())) {
      outcome.stopped = true;
      return outcome;
    }
  }
  outcome.read_failed = scan.read_failed;
  outcome.had_copy = scan.copies_in_file >= 1;
  return outcome;
}

}  // namespace mbrgrid
