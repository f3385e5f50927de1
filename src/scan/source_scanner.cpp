#include "scan/source_scanner.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "scan/fixed_form.h"
#include "scan/member_name.h"
#include "scan/name.h"
#include "scan/statement_start.h"

namespace mbrgrid {

namespace {

// The first row's keyword in capitals, as a slot holds it: the commonest
// statement is told by one comparison.
static_assert(kStatementStarts[0].keyword_count() == 1);
constexpr WordSlot kFirstStartInCapitals =
    fixed_text<kWordSlotWidth>(kStatementStarts[0].keywords[0]);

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

// The words of a COPY statement as they stand in its lines: the name, the
// word after it (OF, IN, REPLACING or another), the library and the word
// after that. An SQL INCLUDE has the name alone.
struct StatementWords {
  std::string_view name;
  std::string_view qualifier;
  std::string_view library;
  std::string_view after_library;
  // The name and the library as whole literals (see literal_span); empty
  // for words.
  std::string_view name_literal;
  std::string_view library_literal;
  // The line ends after the keywords: a name may stand on the next line.
  bool name_may_follow = false;
};

// A word of the text, kept while a statement runs over several lines.
class KeptWord {
 public:
  void keep(std::string_view word) {
    length_ = word.size() < text_.size() ? word.size() : text_.size();
    if (length_ > 0) std::memcpy(text_.data(), word.data(), length_);
  }
  void clear() { length_ = 0; }
  std::string_view view() const { return std::string_view(text_.data(), length_); }

 private:
  std::array<char, kLongLineWidth> text_{};
  std::size_t length_ = 0;
};

bool is_quote(char c) {
  return c == '"' || c == '\'';
}

// The end of the program text of a free-form line: where *> begins a comment
// outside a literal, or the line's end.
std::size_t free_text_end(const char* line, std::size_t length) {
  char quote = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = line[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (is_quote(c)) {
      quote = c;
    } else if (c == '*' && i + 1 < length && line[i + 1] == '>') {
      return i;
    }
  }
  return length;
}

std::size_t first_non_space(const char* text, std::size_t from, std::size_t length) {
  while (from < length && text[from] == ' ') ++from;
  return from;
}

// Acts on the lines of one file.
class LineTaker {
 public:
  LineTaker(const ScanRules& rules, StatementSink& sink, FileScan& scan)
      : rules_(rules),
        sink_(sink),
        scan_(scan),
        wide_(rules.format != SourceFormat::kFixed || rules.directives || rules.statements) {}

  // Acts on one line of program text, given as its record. Returns false
  // when the scan must stop, or (under the wider rules) when a directive
  // switched the form of the lines.
  bool take_record(const char* record) {
    if (wide_) return take_area(record + kScannedAreaStart, kScannedAreaWidth, true);
    line_end_ = record + kScannedAreaStart + kScannedAreaWidth;
    // Such a line is never plain: the quick test lets every line through
    // whose column 7 is not blank.
    if (is_code_in_indicator_column(record[kIndicatorColumn])) scan_.looks_free = true;
    const LineClass line = classify_line(record, slots_);
    const std::uint8_t exec_sql_before = look_back(line, is_blank_program_text(record));
    return go_on(take_classified(line, exec_sql_before));
  }

  // A line of variable or free form, `length` columns at `line`, comment
  // lines included. Returns false as take_record does.
  bool take_long_line(const char* line, std::size_t length) {
    if (scan_.format == SourceFormat::kFree) {
      const std::size_t end = free_text_end(line, length);
      const std::size_t first = first_non_space(line, 0, length);
      if (first == end && end < length) return true;  // a comment line
      return take_area(line, end, false);
    }
    if (length > kIndicatorColumn && line[kIndicatorColumn] == kCommentIndicator) return true;
    const std::size_t end = length < kVariableLineWidth ? length : kVariableLineWidth;
    if (end <= kScannedAreaStart) return take_area(line, 0, false);
    return take_area(line + kScannedAreaStart, end - kScannedAreaStart, true);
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

  // A statement runs on past the line read last: every line is the taker's.
  bool statement_open() const { return open_.phase != Phase::kNone; }
  // The scan ended because the sink stopped it, not for a switch of form.
  bool stopped() const { return stopped_; }

  // The end of the file: a statement still open is handed over as it
  // stands. Returns false when the sink stops the scan.
  bool finish_file() { return close_statement(); }

 private:
  // How far a statement over several lines has come.
  enum class Phase : std::uint8_t {
    kNone,          // no statement open
    kName,          // COPY read, its name to come
    kAfterName,     // the name read; OF, IN or REPLACING may follow
    kLibrary,       // OF or IN read, the library to come
    kAfterLibrary,  // the library read; REPLACING may follow
    kRest,          // handed over (or a REPLACE): up to the period that ends it
  };

  struct OpenStatement {
    Phase phase = Phase::kNone;
    LineKind kind = LineKind::kOther;  // the row that opened it
    bool in_pseudo_text = false;
    bool handed_over = false;
    bool in_case = false;
    bool scan_on = false;
    bool any_case_scan_on = false;
    std::uint32_t line_no = 0;
  };

  // The scanned area of a line: `width` columns from `area`, the indicator
  // column first when `indicator`.
  bool take_area(const char* area, std::size_t width, bool indicator) {
    const char* text = indicator && width > 0 ? area + 1 : area;
    const char* const text_end = area + width;
    line_end_ = text_end;
    if (open_.in_pseudo_text) return go_on(feed(text, text_end));
    // Six words tell every line but one of EXEC SQL alone, which needs them
    // all.
    split_area_words(area, width, indicator, slots_, 6);
    if ((static_cast<unsigned char>(slots_.slot(2)[0]) | 0x20) == 'e') {
      split_area_words(area, width, indicator, slots_, kLongLineWidth);
    }
    if (rules_.directives && take_directive(area, width, indicator)) return false;
    const LineClass line = classify_words(slots_, true);
    const std::uint8_t exec_sql_before = look_back(line, is_blank(text, text_end));
    if (rules_.statements) {
      const std::string_view first = slots_.whole_word(2);
      const char* after_first = first.data() + first.size();
      const StatementStart& start = statement_start(line.kind);
      if (start.over_lines) {
        if (!close_statement()) return go_on(false);
        open_ = OpenStatement{};
        open_.phase = Phase::kName;
        open_.kind = line.kind;
        open_.in_case = line.capitals || rules_.any_case;
        open_.scan_on = scan_.copy_scan_on;
        open_.any_case_scan_on = scan_.any_case_scan_on;
        open_.line_no = scan_.line_no;
        name_.clear();
        name_literal_.clear();
        qualifier_.clear();
        library_.clear();
        library_literal_.clear();
        after_library_.clear();
        return go_on(feed(after_first, text_end));
      }
      if (line.kind == LineKind::kReplace && (line.capitals || rules_.any_case)) {
        if (!close_statement()) return go_on(false);
        open_ = OpenStatement{};
        open_.phase = Phase::kRest;
        open_.handed_over = true;
        return go_on(feed(after_first, text_end));
      }
      if (open_.phase != Phase::kNone) {
        // The words of the statement go on on this line.
        const bool rest = open_.phase == Phase::kRest;
        if (!feed(text, text_end)) return go_on(false);
        if (!rest) return true;
      }
    }
    return go_on(take_classified(line, exec_sql_before));
  }

  // What a line told apart by its first words does to the look-back of
  // INCLUDE after EXEC SQL; returns the look-back as it was before the line.
  // A line of EXEC SQL alone starts it, a blank one (`blank`) leaves it,
  // any other ends it.
  std::uint8_t look_back(const LineClass& line, bool blank) {
    const std::uint8_t before = scan_.exec_sql_before;
    if (line.kind == LineKind::kExecSql) {
      scan_.exec_sql_before = line.capitals ? kExecSqlInCapitals : kExecSqlInOtherCase;
    } else if (before != kNoExecSql && (line.kind != LineKind::kOther || !blank)) {
      scan_.exec_sql_before = kNoExecSql;
    }
    return before;
  }

  // Acts on a line told apart by its first words, as its row says.
  bool take_classified(const LineClass& line, std::uint8_t exec_sql_before) {
    if (line.kind == LineKind::kOther) return true;
    const StatementStart& start = statement_start(line.kind);
    bool in_case = line.capitals || rules_.any_case;
    if (start.starts_recognition) {
      if (in_case) scan_.copy_scan_on = true;
      scan_.any_case_scan_on = true;
    }
    if (!start.names_member) return true;
    if (start.after_exec_sql) {
      if (exec_sql_before == kNoExecSql) return true;
      in_case = in_case && (exec_sql_before == kExecSqlInCapitals || rules_.any_case);
    }
    return take_statement(start, in_case);
  }

  bool go_on(bool taken) {
    if (!taken) stopped_ = true;
    return taken;
  }

  // A directive at the start of the line switches the form from the next
  // line on. True when the line was one.
  bool take_directive(const char* area, std::size_t width, bool indicator) {
    const char* start = nullptr;
    if (indicator && width > 0 && (area[0] == '$' || area[0] == '>')) {
      start = area;
    } else {
      const std::string_view first = slots_.whole_word(2);
      if (first.starts_with(">>") || first.starts_with("$")) {
        start = first.data();
      }
    }
    if (start == nullptr) return false;
    const std::optional<SourceFormat> format =
        format_directive(std::string_view(start, static_cast<std::size_t>(area + width - start)));
    if (!format) return false;
    scan_.format = *format;
    return true;
  }

  static bool is_blank(const char* text, const char* end) {
    for (; text < end; ++text) {
      if (*text != ' ') return false;
    }
    return true;
  }

  // A statement on one line: its name in the slot after its keywords and,
  // when qualified, the words after the name on its line.
  bool take_statement(const StatementStart& start, bool in_case) {
    StatementWords words;
    const std::size_t k = start.name_slot();
    words.name = slots_.whole_word(k);
    if (words.name.empty()) {
      // Nothing but spaces after the keywords: the name may stand on the
      // next line.
      const std::string_view last = slots_.whole_word(k - 1);
      words.name_may_follow = start.over_lines && is_blank(last.data() + last.size(), line_end_);
    }
    if (start.qualified) {
      words.qualifier = slots_.whole_word(k + 1);
      words.library = slots_.whole_word(k + 2);
      words.after_library = slots_.whole_word(k + 3);
    }
    words.name_literal = literal_on_line(words.name);
    if (start.qualified && !words.name_literal.empty()) {
      // A literal may hold periods: the words after it stand past its quote.
      const char* next = words.name_literal.data() + words.name_literal.size();
      words.qualifier = next_word_on_line(next);
      words.library = next_word_on_line(next);
      words.after_library = next_word_on_line(next);
    }
    if (start.qualified) words.library_literal = literal_on_line(words.library);
    return hand_over(start, in_case, scan_.copy_scan_on, scan_.any_case_scan_on, words,
                     scan_.line_no);
  }

  // A statement of the row `start`, whose words are in the case the rules
  // ask for (`in_case`), met while recognition was `scan_on` (and in any
  // case `any_case_scan_on`), on line `line_no`.
  bool hand_over(const StatementStart& start, bool in_case, bool scan_on, bool any_case_scan_on,
                 const StatementWords& words, std::uint32_t line_no) {
    const bool counts_sql = !start.sql || rules_.sql_include;
    if (!counts_sql || !in_case || !scan_on) {
      // Recognition on in some case: the statement would count with the
      // words in any case, or with SQL INCLUDE on.
      if (any_case_scan_on) {
        Statement statement;
        statement.member = in_capitals(extract_whole_member_name(words.name), folded_);
        statement.line_no = line_no;
        sink_.uncounted(counts_sql ? Uncounted::kNotInCapitals : Uncounted::kSqlInclude, statement);
      }
      return true;
    }
    Statement statement;
    statement.member = name_of(words.name, slot_name_, false);
    statement.literal = literal_text(words.name_literal, literal_);
    // Kept whole, a literal names its member as a file name does.
    if (rules_.whole_names && !statement.literal.empty()) {
      statement.member = literal_member_name(statement.literal);
    }
    if (is_blank(statement.member.data(), statement.member.data() + statement.member.size())) {
      // No column without a name: the statement is left out, and said.
      statement.member = {};
      statement.line_no = line_no;
      sink_.uncounted(words.name_may_follow ? Uncounted::kNameOnNextLine : Uncounted::kWithoutName,
                      statement);
      return true;
    }
    // The count only tells whether the file has COPY statements: it stops at
    // its largest value instead of wrapping to none.
    if (scan_.copies_in_file < UINT16_MAX) ++scan_.copies_in_file;
    if (rules_.any_case) statement.member = in_capitals(statement.member, folded_);
    statement.line_no = line_no;
    if (start.qualified) take_qualifiers(words, statement);
    return sink_.member(statement);
  }

  // The word at `next` or after the spaces there, as feed reads one (up to a
  // space or a period, a literal passed over whole); `next` moves past it.
  // None once a period and a space end the statement.
  std::string_view next_word_on_line(const char*& next) const {
    while (next < line_end_ && *next == ' ') ++next;
    if (next >= line_end_ || (*next == '.' && (next + 1 == line_end_ || next[1] == ' '))) {
      next = line_end_;
      return {};
    }
    if (*next == '.') ++next;  // a period inside a word parts it
    const char* word_end = next;
    while (word_end < line_end_ && *word_end != ' ' && *word_end != '.') ++word_end;
    const std::string_view word(next, static_cast<std::size_t>(word_end - next));
    next = is_quote(*next) ? past_literal(next, line_end_) : word_end;
    return word;
  }

  // The literal that the word at `word` begins, up to its closing quote on
  // the line.
  std::string_view literal_on_line(std::string_view word) const {
    if (word.empty() || line_end_ == nullptr || word.data() >= line_end_) return {};
    return literal_span(
        std::string_view(word.data(), static_cast<std::size_t>(line_end_ - word.data())));
  }

  // The name a word gives, cut to its slot unless names are whole (and then
  // padded, as a slot is, when `trim` is false). A literal path of variable
  // or free form loses its directories.
  std::string_view name_of(std::string_view word, WordSlot& slot, bool trim) const {
    std::string_view name;
    if (rules_.whole_names) {
      name = extract_whole_member_name(word);
    } else {
      slot = extract_member_name(slot_of(word));
      name = trim ? trimmed(slot) : view(slot);
    }
    if (scan_.format == SourceFormat::kFixed || word.empty() || !is_quote(word[0])) return name;
    std::string_view base = without_directories(trim || rules_.whole_names ? name : trimmed(slot));
    if (rules_.whole_names || trim) return base;
    WordSlot padded = blank_text<kWordSlotWidth>();
    if (!base.empty()) std::memcpy(padded.data(), base.data(), base.size());
    slot = padded;
    return view(slot);
  }

  static WordSlot slot_of(std::string_view word) {
    WordSlot slot = blank_text<kWordSlotWidth>();
    // An empty word may have no data at all, which memcpy must not be given.
    if (!word.empty()) {
      std::memcpy(slot.data(), word.data(), word.size() < slot.size() ? word.size() : slot.size());
    }
    return slot;
  }

  // What follows the name of a COPY statement: OF or IN and the library,
  // and a REPLACING phrase. The keywords are in capitals, or in any case
  // under the rule, as COPY is.
  void take_qualifiers(const StatementWords& words, Statement& statement) {
    std::string_view after = words.qualifier;
    if (is_keyword(words.qualifier, "OF") || is_keyword(words.qualifier, "IN")) {
      std::string_view library = name_of(words.library, slot_library_, true);
      statement.library_literal = literal_text(words.library_literal, library_literal_text_);
      if (rules_.whole_names && !statement.library_literal.empty()) {
        library = statement.library_literal;
      }
      if (rules_.any_case) library = in_capitals(library, folded_library_);
      statement.library = library;
      after = words.after_library;
    }
    statement.replacing = is_keyword(after, "REPLACING");
  }

  bool is_keyword(std::string_view text, std::string_view keyword) const {
    if (text.size() != keyword.size()) return false;
    bool capitals = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == keyword[i]) continue;
      if (!detail::same_letter(text[i], keyword[i])) return false;
      capitals = false;
    }
    return capitals || rules_.any_case;
  }

  // The words of the open statement from `text` to `end`: its name and the
  // words after it, literals, pseudo-text between == and ==, and the period
  // that ends it. Returns false when the sink stops the scan.
  bool feed(const char* text, const char* end) {
    while (text < end) {
      if (open_.in_pseudo_text) {
        while (text + 1 < end && !(text[0] == '=' && text[1] == '=')) ++text;
        if (text + 1 >= end) return true;
        open_.in_pseudo_text = false;
        text += 2;
        continue;
      }
      const char c = *text;
      if (c == ' ') {
        ++text;
      } else if (c == '.') {
        if (text + 1 == end || text[1] == ' ') return close_statement();
        ++text;  // a period inside a word parts it, as between words
      } else if (c == '=' && text + 1 < end && text[1] == '=') {
        if (!hand_over_open()) return false;
        open_.in_pseudo_text = true;
        text += 2;
      } else if (open_.phase == Phase::kRest) {
        text = is_quote(c) ? past_literal(text, end) : text + 1;
      } else {
        // A word up to a space or a period; a literal is passed over whole.
        const char* word_end = text;
        while (word_end < end && *word_end != ' ' && *word_end != '.') ++word_end;
        const std::string_view word(text, static_cast<std::size_t>(word_end - text));
        const std::string_view literal =
            is_quote(c) ? literal_span(std::string_view(text, static_cast<std::size_t>(end - text)))
                        : std::string_view();
        text = is_quote(c) ? past_literal(text, end) : word_end;
        if (!take_word(word, literal)) return false;
      }
    }
    return true;
  }

  static const char* past_literal(const char* text, const char* end) {
    const std::string_view literal =
        literal_span(std::string_view(text, static_cast<std::size_t>(end - text)));
    return literal.empty() ? end : text + literal.size();
  }

  bool take_word(std::string_view word, std::string_view literal) {
    switch (open_.phase) {
      case Phase::kName:
        name_.keep(word);
        name_literal_.keep(literal);
        open_.phase = Phase::kAfterName;
        return true;
      case Phase::kAfterName:
        qualifier_.keep(word);
        if (is_keyword(word, "OF") || is_keyword(word, "IN")) {
          open_.phase = Phase::kLibrary;
          return true;
        }
        return hand_over_open();
      case Phase::kLibrary:
        library_.keep(word);
        library_literal_.keep(literal);
        open_.phase = Phase::kAfterLibrary;
        return true;
      case Phase::kAfterLibrary:
        after_library_.keep(word);
        return hand_over_open();
      case Phase::kNone:
      case Phase::kRest:
        break;
    }
    return true;
  }

  // Hands the open statement over once, with the words it has so far, and
  // reads on to its period.
  bool hand_over_open() {
    const bool first = !open_.handed_over;
    open_.handed_over = true;
    open_.phase = Phase::kRest;
    if (!first) return true;
    StatementWords words{name_.view(),          qualifier_.view(),    library_.view(),
                         after_library_.view(), name_literal_.view(), library_literal_.view()};
    return hand_over(statement_start(open_.kind), open_.in_case, open_.scan_on,
                     open_.any_case_scan_on, words, open_.line_no);
  }

  // The open statement ended: by its period, by the next statement or by
  // the end of the file.
  bool close_statement() {
    if (open_.phase == Phase::kNone) return true;
    const bool taken = hand_over_open();
    open_ = OpenStatement{};
    return taken;
  }

  // `name` with ASCII letters in capitals, in `buffer`.
  static std::string_view in_capitals(std::string_view name,
                                      std::array<char, kLongLineWidth>& buffer) {
    std::size_t length = name.size() < buffer.size() ? name.size() : buffer.size();
    for (std::size_t i = 0; i < length; ++i) buffer[i] = ascii_capital(name[i]);
    return std::string_view(buffer.data(), length);
  }

  const ScanRules& rules_;
  StatementSink& sink_;
  FileScan& scan_;
  const bool wide_;                 // any rule beyond the fixed form line by line
  const char* line_end_ = nullptr;  // the end of the scanned area of the line taken
  bool stopped_ = false;
  WordSlots slots_;
  WordSlot slot_name_{};
  WordSlot slot_library_{};
  std::array<char, kLongLineWidth> folded_{};
  std::array<char, kLongLineWidth> folded_library_{};
  OpenStatement open_;
  KeptWord name_;
  KeptWord qualifier_;
  KeptWord library_;
  KeptWord after_library_;
  KeptWord name_literal_;
  KeptWord library_literal_;
  LiteralBuffer literal_{};
  LiteralBuffer library_literal_text_{};
};

}  // namespace

LineClass classify_words(const WordSlots& slots, bool wide) {
  if (slots.slot(2) == kFirstStartInCapitals) return LineClass{kStatementStarts[0].kind, true};
  // Only the rows whose first keyword the first word begins with.
  for (detail::StartBits rows =
           detail::rows_begun(slots.slot(2).data(), wide ? detail::kWideRows : detail::kNarrowRows);
       rows != 0; rows &= rows - 1) {
    const auto row = static_cast<std::size_t>(std::countr_zero(rows));
    if (row >= kStatementStarts.size()) break;  // the directives' rows
    const StatementStart& start = kStatementStarts[row];
    LineClass line{start.kind, true};
    std::size_t k = 2;
    bool matches = true;
    for (std::size_t i = 0; i < start.keyword_count() && matches; ++i, ++k) {
      const WordMatch match = match_word(slots.slot(k), start.keywords[i]);
      matches = match != WordMatch::kNo;
      if (match == WordMatch::kOtherCase) line.capitals = false;
    }
    if (!matches) continue;
    if (start.alone) {
      for (; k <= 7; ++k) {
        if (!is_blank_slot(slots.slot(k))) matches = false;
      }
      if (!matches) continue;
    }
    return line;
  }
  return LineClass{};
}

namespace {

// May the line of variable or free form at `line`, as it stands in the
// reader's buffer, start a statement or a directive? False only when it
// surely does not: a comment line, a blank one, or one whose first word does
// not begin with a keyword. A control byte where it could change that (in
// the sequence area and indicator column, before the first word or in its
// first four bytes) asks for the exact test.
inline bool may_be_long_statement(const char* line, std::size_t length, SourceFormat format) {
  std::size_t first = 0;
  if (format == SourceFormat::kVariable) {
    if (length <= kProgramTextStart) {
      for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(line[i]) < 0x20) return true;
      }
      return false;
    }
    unsigned char least = 0xFF;
    for (std::size_t i = 0; i < kProgramTextStart; ++i) {
      auto c = static_cast<unsigned char>(line[i]);
      least = c < least ? c : least;
    }
    if (least < 0x20) return true;
    const char indicator = line[kIndicatorColumn];
    if (indicator == kCommentIndicator) return false;
    if (indicator != ' ') return true;
    first = kProgramTextStart;
  }
  // The usual indentation is told by one word of 8 bytes.
  for (;;) {
    const std::size_t spaces = detail::leading_spaces(line + first);
    first += spaces;
    if (spaces < 8 || first >= length) break;
  }
  if (first >= length) return false;
  if (static_cast<unsigned char>(line[first]) < 0x20) return true;
  if (length - first < 4) {
    for (std::size_t i = first; i < length; ++i) {
      if (static_cast<unsigned char>(line[i]) < 0x20) return true;
    }
    return false;
  }
  // Without jumps, as in may_be_statement: a *> comment is no keyword, and
  // lines of each kind come at random.
  std::uint32_t word;
  std::memcpy(&word, line + first, sizeof word);
  const unsigned control = ((word - 0x20202020u) & ~word & 0x80808080u) != 0;
  const unsigned named =
      static_cast<unsigned>(detail::begins_start(line + first, detail::kWideRows));
  const unsigned dollar = format == SourceFormat::kFree && line[first] == '$';
  return (control | named | dollar) != 0;
}

// The lines of fixed form up to the end, a stop or (`kWide`, under the
// wider rules) a switch of form. Returns false on a stop or a switch.
template <bool kWide>
bool take_fixed_lines(RecordReader& reader, FileScan& scan, LineTaker& taker) {
  // The plain lines, straight from the reader's buffer: most are counted
  // and no more. The count is kept apart from `scan` so that it can stay
  // in a register.
  std::uint32_t line_no = scan.line_no;
  // Whether a line of EXEC SQL alone waits for its INCLUDE: most files
  // have none, and a copy kept here stays in a register.
  bool looking_back = scan.exec_sql_before != 0;
  // A statement open over lines takes every line.
  bool open = kWide && taker.statement_open();
  const SourceFormat format = scan.format;
  bool go_on = reader.take_plain_lines([&](const char* line, std::size_t length) {
    ++line_no;
    if (!open && !may_be_start<kWide>(line)) {
      if (looking_back) {
        taker.pass_over_plain_line(line, length);
        looking_back = scan.exec_sql_before != 0;
      }
      return true;
    }
    scan.line_no = line_no;
    const bool taken = taker.take_plain_line(line, length);
    looking_back = scan.exec_sql_before != 0;
    if constexpr (!kWide) return taken;
    open = taker.statement_open();
    return taken && scan.format == format;
  });
  scan.line_no = line_no;
  if (!go_on) return false;
  // A line the plain path does not take, with its tabs, CRs or 0x1A, or
  // longer than 80 columns; or the end.
  read_source_line(reader, scan);
  if (scan.at_end) return true;
  return taker.take_record(reader.record());
}

// The lines of variable or free form, in the same way.
bool take_long_lines(RecordReader& reader, FileScan& scan, LineTaker& taker) {
  std::uint32_t line_no = scan.line_no;
  bool looking_back = scan.exec_sql_before != 0;
  bool open = taker.statement_open();
  const SourceFormat format = scan.format;
  using Step = RecordReader::LineStep;
  bool go_on = reader.take_plain_long_lines([&](const char* line, std::size_t length) {
    if (!open && !looking_back && !may_be_long_statement(line, length, format)) {
      ++line_no;
      return Step::kTaken;
    }
    if (!RecordReader::is_plain_long_line(line, length)) return Step::kNotPlain;
    scan.line_no = ++line_no;
    const bool taken = taker.take_long_line(line, length);
    looking_back = scan.exec_sql_before != 0;
    open = taker.statement_open();
    return taken && scan.format == format ? Step::kTaken : Step::kStop;
  });
  scan.line_no = line_no;
  if (!go_on) return false;
  ReadOutcome outcome = reader.next_line();
  ++scan.line_no;
  if (outcome != ReadOutcome::kRecord) {
    scan.at_end = true;
    scan.read_failed = outcome == ReadOutcome::kError;
    return true;
  }
  return taker.take_long_line(reader.line(), reader.line_length());
}

}  // namespace

ScanOutcome scan_file(RecordReader& reader, ByteSource& input, const ScanRules& rules,
                      StatementSink& sink) {
  reader.start(input);
  FileScan scan;
  scan.copy_scan_on = rules.from_first_line;
  scan.any_case_scan_on = rules.from_first_line;
  // The fixed form line by line, as the tool has always read it, or every
  // form with the directives and statements over several lines.
  const bool wide = rules.format != SourceFormat::kFixed || rules.directives || rules.statements;
  scan.format = rules.format == SourceFormat::kAuto ? detect_format(reader.peek(kFormatHeadSize))
                                                    : rules.format;
  LineTaker taker(rules, sink, scan);
  ScanOutcome outcome;
  while (!scan.at_end) {
    bool go_on;
    if (!wide) {
      go_on = take_fixed_lines<false>(reader, scan, taker);
    } else if (scan.format == SourceFormat::kFixed) {
      go_on = take_fixed_lines<true>(reader, scan, taker);
    } else {
      go_on = take_long_lines(reader, scan, taker);
    }
    if (!go_on && taker.stopped()) {
      outcome.stopped = true;
      return outcome;
    }
  }
  if (!taker.finish_file()) {
    outcome.stopped = true;
    return outcome;
  }
  outcome.read_failed = scan.read_failed;
  outcome.had_copy = scan.copies_in_file >= 1;
  outcome.looks_free = scan.looks_free;
  return outcome;
}

}  // namespace mbrgrid
