#include "scan/source_scanner.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "scan/fixed_form.h"
#include "scan/member_name.h"
#include "scan/name.h"
#include "scan/statement_start.h"

namespace mbrgrid {

namespace {

constexpr WordSlot kCopyInCapitals = fixed_text<kWordSlotWidth>("COPY");

// exec_sql_before values.
constexpr std::uint8_t kNoExecSql = 0;
constexpr std::uint8_t kExecSqlInCapitals = 1;
constexpr std::uint8_t kExecSqlInOtherCase = 2;

enum class WordMatch { kNo, kCapitals, kOtherCase };

// Whether `slot` holds exactly `word` (in capitals), in some case.
WordMatch match_word(const WordSlot& slot, std::string_view word) {
  bool capitals = true;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (slot[i] == word[i]) continue;
    if (!detail::same_letter(slot[i], word[i])) return WordMatch::kNo;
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

// Acts on the lines of one file.
class LineTaker {
 public:
  LineTaker(const ScanRules& rules, StatementSink& sink, FileScan& scan)
      : rules_(rules), sink_(sink), scan_(scan) {}

  // Acts on one line of program text, given as its record. Returns false
  // when the scan must stop.
  bool take_record(const char* record) {
    LineClass line = classify_line(record, slots_);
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
        Statement statement;
        statement.member = in_capitals(whole_name(k), folded_);
        statement.line_no = scan_.line_no;
        sink_.uncounted(counts_sql ? Uncounted::kNotInCapitals : Uncounted::kSqlInclude, statement);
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
    if (rules_.any_case) name = in_capitals(name, folded_);
    Statement statement;
    statement.member = name;
    statement.line_no = scan_.line_no;
    if (!sql) take_qualifiers(statement);
    return sink_.member(statement);
  }

  // What follows the name of a COPY statement on its line: OF or IN and the
  // library, and a REPLACING phrase. The keywords are in capitals, or in any
  // case under the rule, as COPY is.
  void take_qualifiers(Statement& statement) {
    std::size_t k = 4;
    if (is_word(k, "OF") || is_word(k, "IN")) {
      std::string_view library;
      if (rules_.whole_names) {
        library = extract_whole_member_name(slots_, 5);
      } else {
        slot_library_ = extract_member_name(slots_, 5);
        library = trimmed(slot_library_);
      }
      if (rules_.any_case) library = in_capitals(library, folded_library_);
      statement.library = library;
      k = 6;
    }
    statement.replacing = is_word(k, "REPLACING");
  }

  bool is_word(std::size_t k, std::string_view word) const {
    WordMatch match = match_word(slots_.slot(k), word);
    return match == WordMatch::kCapitals || (match == WordMatch::kOtherCase && rules_.any_case);
  }

  std::string_view whole_name(std::size_t k) const { return extract_whole_member_name(slots_, k); }

  // `name` with ASCII letters in capitals, in `buffer`.
  static std::string_view in_capitals(std::string_view name,
                                      std::array<char, kScannedAreaWidth>& buffer) {
    std::size_t length = name.size() < buffer.size() ? name.size() : buffer.size();
    for (std::size_t i = 0; i < length; ++i) buffer[i] = ascii_capital(name[i]);
    return std::string_view(buffer.data(), length);
  }

  const ScanRules& rules_;
  StatementSink& sink_;
  FileScan& scan_;
  WordSlots slots_;
  WordSlot slot_name_{};
  WordSlot slot_library_{};
  std::array<char, kScannedAreaWidth> folded_{};
  std::array<char, kScannedAreaWidth> folded_library_{};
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
      if (!may_be_statement(line)) {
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
    read_source_line(reader, scan);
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
