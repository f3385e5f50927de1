// What starts a statement, in one table, and the quick tests of a line
// that the table drives.
//
// Every statement the scan acts on is a row of kStatementStarts: the
// keywords of its first words and what the scan does with it. The fixed
// form line by line and the path of statements over lines both classify a
// line by these rows (classify_words); the quick tests that let a line
// through to the split (may_be_statement, may_be_wide_statement,
// words_to_split) are worked out from the same rows when compiled, so a new
// statement is one row here and the scanner's handling of what the row says.
#ifndef MBRGRID_SCAN_STATEMENT_START_H_
#define MBRGRID_SCAN_STATEMENT_START_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "scan/fixed_form.h"
#include "scan/word_splitter.h"

namespace mbrgrid {

// The statements told apart: each the kind of one row of kStatementStarts.
enum class LineKind : std::uint8_t {
  kOther,
  kCopy,            // COPY NAME [OF|IN LIBRARY] [REPLACING ...]
  kDataDivision,    // DATA DIVISION: recognition in a program starts here
  kExecSqlInclude,  // EXEC SQL INCLUDE NAME
  kExecSql,         // exactly the two words EXEC SQL, INCLUDE to follow
  kInclude,         // INCLUDE NAME after a line of EXEC SQL alone
  kReplace,         // REPLACE: its pseudo-text starts no statement
};

// One statement start: its keywords in capitals (the first words of the
// program text, in order) and what the scan makes of it.
struct StatementStart {
  LineKind kind = LineKind::kOther;
  std::array<std::string_view, 3> keywords{};
  // The keywords are the whole line: no other word may follow them.
  bool alone = false;
  // The word after the keywords names a member.
  bool names_member = false;
  // OF or IN and a library, and REPLACING, may follow the name.
  bool qualified = false;
  // An SQL INCLUDE: it counts as COPY only under that rule.
  bool sql = false;
  // Counts only on the line after one of EXEC SQL alone.
  bool after_exec_sql = false;
  // Recognition in a program is on from this line on.
  bool starts_recognition = false;
  // Read to its period over several lines under that rule.
  bool over_lines = false;
  // Only under the wider rules: the lines are not looked at otherwise.
  bool wide = false;

  constexpr std::size_t keyword_count() const {
    std::size_t count = 0;
    while (count < keywords.size() && !keywords[count].empty()) ++count;
    return count;
  }
  // The word slot of the member name (the first word of program text is in
  // slot 2).
  constexpr std::size_t name_slot() const { return 2 + keyword_count(); }
  // The last word slot the line's split must fill to act on it.
  constexpr std::size_t last_slot() const {
    if (alone) return kScannedAreaWidth;  // every word, to see there is none
    if (qualified) return name_slot() + 3;
    return names_member ? name_slot() : name_slot() - 1;
  }
};

// Tried in order: a longer start before a shorter one with its keywords.
inline constexpr std::array<StatementStart, 6> kStatementStarts = {{
    {.kind = LineKind::kCopy,
     .keywords = {"COPY"},
     .names_member = true,
     .qualified = true,
     .over_lines = true},
    {.kind = LineKind::kDataDivision, .keywords = {"DATA", "DIVISION"}, .starts_recognition = true},
    {.kind = LineKind::kExecSqlInclude,
     .keywords = {"EXEC", "SQL", "INCLUDE"},
     .names_member = true,
     .sql = true},
    {.kind = LineKind::kExecSql, .keywords = {"EXEC", "SQL"}, .alone = true},
    {.kind = LineKind::kInclude,
     .keywords = {"INCLUDE"},
     .names_member = true,
     .sql = true,
     .after_exec_sql = true},
    {.kind = LineKind::kReplace, .keywords = {"REPLACE"}, .wide = true},
}};

// No statement: a row that does nothing.
inline constexpr StatementStart kNoStatement{};

// The row of a kind: the rows stand in the order of the kinds.
constexpr const StatementStart& statement_start(LineKind kind) {
  const auto row = static_cast<std::size_t>(kind);
  return row == 0 ? kNoStatement : kStatementStarts[row - 1];
}
static_assert(
    [] {
      for (std::size_t row = 0; row < kStatementStarts.size(); ++row) {
        if (kStatementStarts[row].kind != static_cast<LineKind>(row + 1)) return false;
      }
      return true;
    }(),
    "the rows stand in the order of the kinds");

struct LineClass {
  LineKind kind = LineKind::kOther;
  bool capitals = true;  // every word that tells the kind is in capitals
  bool operator==(const LineClass&) const = default;
};

// Classifies a line from its words, in any case: slots 2 to 7 are examined.
// The rows of the wider rules count only when `wide`.
LineClass classify_words(const WordSlots& slots, bool wide = false);

namespace detail {

inline constexpr std::uint64_t kEightSpaces = 0x2020202020202020;

// An ASCII letter and the same letter in the other case differ in 0x20
// alone; no other byte becomes a small letter by setting that bit.
inline constexpr bool same_letter(char c, char capital) {
  return (static_cast<unsigned char>(c) | 0x20) == (static_cast<unsigned char>(capital) | 0x20);
}

constexpr bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The number of spaces at the start of the 8 bytes at `bytes`.
inline std::size_t leading_spaces(const char* bytes) {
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
inline bool is_keyword(const char* word, std::size_t length, std::string_view keyword) {
  if (length != keyword.size()) return false;
  for (std::size_t i = 0; i < length; ++i) {
    if (!same_letter(word[i], keyword[i])) return false;
  }
  return true;
}

// The first four bytes of the words that may begin a line the scan acts
// on: for each of the four positions and each byte, one bit for each row
// whose first keyword holds that byte there in some case. A line's first
// four bytes begin a row's first keyword exactly when the row's bit is set
// in all four. After the rows of the statements come those of the
// directives: >>, with or without a space before SOURCE, and $SET; a
// directive's start is its first bytes, any bytes following.
inline constexpr std::array<std::string_view, 2> kDirectiveStarts = {">>", "$"};
using StartBits = std::uint8_t;
static_assert(kStatementStarts.size() + kDirectiveStarts.size() <= 8 * sizeof(StartBits),
              "a bit for each row");

constexpr std::array<std::array<StartBits, 256>, 4> kStartPrefix = [] {
  std::array<std::array<StartBits, 256>, 4> table{};
  auto add = [&](std::size_t row, std::string_view start) {
    const auto bit = static_cast<StartBits>(1u << row);
    for (std::size_t at = 0; at < 4; ++at) {
      for (std::size_t c = 0; c < 256; ++c) {
        // Past its start any byte; a letter in either case, another byte as
        // it is.
        const char byte = static_cast<char>(c);
        if (at >= start.size() || byte == start[at] ||
            (is_letter(start[at]) && same_letter(byte, start[at]))) {
          table[at][c] |= bit;
        }
      }
    }
  };
  for (std::size_t row = 0; row < kStatementStarts.size(); ++row) {
    const std::string_view keyword = kStatementStarts[row].keywords[0];
    // words_to_split reads a first word of up to 8 bytes.
    if (keyword.size() < 4 || keyword.size() > 7) throw "a first keyword of 4 to 7 letters";
    add(row, keyword);
  }
  for (std::size_t d = 0; d < kDirectiveStarts.size(); ++d) {
    add(kStatementStarts.size() + d, kDirectiveStarts[d]);
  }
  return table;
}();

// The rows the narrow rules look for, and those of the wider rules with
// the directives.
constexpr StartBits start_rows(bool wide) {
  StartBits rows = 0;
  for (std::size_t row = 0; row < kStatementStarts.size(); ++row) {
    if (wide || !kStatementStarts[row].wide) rows |= static_cast<StartBits>(1u << row);
  }
  if (wide) {
    for (std::size_t d = 0; d < kDirectiveStarts.size(); ++d) {
      rows |= static_cast<StartBits>(1u << (kStatementStarts.size() + d));
    }
  }
  return rows;
}
inline constexpr StartBits kNarrowRows = start_rows(false);
inline constexpr StartBits kWideRows = start_rows(true);

// The rows among `rows` whose first keyword the four bytes at `text` begin,
// in some case.
inline StartBits rows_begun(const char* text, StartBits rows) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  return kStartPrefix[0][bytes[0]] & kStartPrefix[1][bytes[1]] & kStartPrefix[2][bytes[2]] &
         kStartPrefix[3][bytes[3]] & rows;
}
inline bool begins_start(const char* text, StartBits rows) {
  return rows_begun(text, rows) != 0;
}

// How many words the split must take to tell the kind of a line whose first
// word of program text is the first keyword of a row of the narrow rules,
// in some case, or 0 for any other line. It follows the split's own steps
// up to that word, so no line it rejects could have been classified
// otherwise.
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
  std::size_t words = 0;
  for (StartBits rows = rows_begun(word, kNarrowRows); rows != 0; rows &= rows - 1) {
    const StatementStart& start = kStatementStarts[std::countr_zero(rows)];
    if (!is_keyword(word, length, start.keywords[0])) continue;
    words = start.last_slot() > words ? start.last_slot() : words;
  }
  return words;
}

}  // namespace detail

// False when the line at `line`, whose record is its bytes up to its line end
// padded with spaces, is surely none of the lines classify_line tells: a
// comment line, or one whose first word of program text does not begin with
// the first four letters of a row's first keyword, in some case; `wide`
// lets the rows of the wider rules and the >> of a directive through too (a
// $SET directive stands in the indicator column, which lets its line
// through already). True asks for the exact test of classify_line. Reads the
// 80 bytes from `line` on as they stand, past the line's end too: inline,
// since the line loop of the scan runs it for every plain line. Bytes past
// the line's end are read as they stand in the buffer, not as the spaces of
// its record: a line shorter than 7 columns is never a statement, so
// whatever is found for it is right or is settled by the exact test; in a
// longer line, the first word after a blank column 7 starts within the line
// if it is a keyword, so the bytes before it and its first four are the
// line's own.
//
// A comment line is never taken; one with another indicator than a space
// always, the exact test deciding. The tests are combined without jumps:
// comment lines come at random, and a mispredicted jump costs more than
// looking at the first word of a line that does not need it.
template <bool kWide>
inline bool may_be_start(const char* line) {
  const char indicator = line[kIndicatorColumn];
  const char* text = line + kProgramTextStart;
  std::size_t spaces = detail::leading_spaces(text);
  if (spaces == 8) {
    spaces += detail::leading_spaces(text + 8);
    if (spaces == 16) return indicator != kCommentIndicator;
  }
  constexpr detail::StartBits kRows = kWide ? detail::kWideRows : detail::kNarrowRows;
  const unsigned named = static_cast<unsigned>(detail::begins_start(text + spaces, kRows));
  unsigned blank = indicator == ' ';
  unsigned comment = indicator == kCommentIndicator;
  return ((named & blank) | ((blank | comment) ^ 1)) != 0;
}

inline bool may_be_statement(const char* line) {
  return may_be_start<false>(line);
}
inline bool may_be_wide_statement(const char* line) {
  return may_be_start<true>(line);
}

// Classifies an 80-column record exactly as the full split and
// classify_words would, but splits only the lines whose first word of
// program text is the first keyword of a row, in some case. `slots` then
// holds the split of the line up to the words its row reads. Inline: most
// lines are rejected here without a call.
inline LineClass classify_line(const char* record, WordSlots& slots) {
  std::size_t words = detail::words_to_split(record);
  if (words == 0) return LineClass{};
  split_leading_words(record, slots, words);
  return classify_words(slots);
}

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_STATEMENT_START_H_
