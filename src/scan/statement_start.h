// Telling the kind of statement a fixed-form line starts with, quickly.
//
// The scan asks may_be_statement of every plain line where it stands in the
// reader's buffer, and classify_line of the few it lets through; both give
// what the full split of the line and classify_words would.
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

namespace detail {

inline constexpr std::uint64_t kEightSpaces = 0x2020202020202020;

// An ASCII letter and the same letter in the other case differ in 0x20
// alone; no other byte becomes a small letter by setting that bit.
inline constexpr bool same_letter(char c, char capital) {
  return (static_cast<unsigned char>(c) | 0x20) == (static_cast<unsigned char>(capital) | 0x20);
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
      // The name, then OF or IN and the library, or REPLACING after either.
      return is_keyword(word, length, "COPY") ? 6 : 0;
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

// The same slots for the keywords that may start a line under the wider
// rules: REPLACE and the >>SOURCE directive as well.
constexpr std::uint32_t wide_keyword_slot(std::uint32_t word) {
  return (word * 0x43u) >> 29;
}
constexpr std::array<std::uint32_t, 8> kWideKeywordSlots = [] {
  std::array<std::uint32_t, 8> slots{};
  for (const char* keyword : {"copy", "data", "exec", "incl", "repl", ">>so"}) {
    slots[wide_keyword_slot(four_letters(keyword))] = four_letters(keyword);
  }
  return slots;
}();
static_assert(
    [] {
      for (const char* keyword : {"copy", "data", "exec", "incl", "repl", ">>so"}) {
        if (kWideKeywordSlots[wide_keyword_slot(four_letters(keyword))] != four_letters(keyword)) {
          return false;
        }
      }
      return true;
    }(),
    "each keyword has a slot of its own");

// True when the four bytes at `text` begin a keyword of the wider rules in
// some case.
inline bool may_be_wide_keyword(const char* text) {
  const std::uint32_t word = four_letters(text) | 0x20202020;
  return kWideKeywordSlots[wide_keyword_slot(word)] == word;
}

}  // namespace detail

// may_be_statement under the wider rules: the same test of a fixed-form
// line, letting REPLACE and >>SOURCE lines through too (a $SET directive
// stands in the indicator column, which lets its line through already).
inline bool may_be_wide_statement(const char* line) {
  const char indicator = line[kIndicatorColumn];
  const char* text = line + kProgramTextStart;
  std::size_t spaces = detail::leading_spaces(text);
  if (spaces == 8) {
    spaces += detail::leading_spaces(text + 8);
    if (spaces == 16) return indicator != kCommentIndicator;
  }
  // Without jumps, as in may_be_statement.
  const unsigned named = static_cast<unsigned>(detail::may_be_wide_keyword(text + spaces));
  unsigned blank = indicator == ' ';
  unsigned comment = indicator == kCommentIndicator;
  return ((named & blank) | ((blank | comment) ^ 1)) != 0;
}

// False when the line at `line`, whose record is its bytes up to its line end
// padded with spaces, is surely none of the lines classify_line tells: a
// comment line, or one whose first word of program text does not begin with
// COPY, DATA, EXEC or INCL in some case. True asks for the exact test of
// classify_line. Reads the 80 bytes from `line` on as they stand, past the
// line's end too: inline, since the line loop of scan_file runs it for
// every plain line. Bytes past the line's end are read as they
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
inline bool may_be_statement(const char* line) {
  const char indicator = line[kIndicatorColumn];
  const char* text = line + kProgramTextStart;
  std::size_t spaces = detail::leading_spaces(text);
  if (spaces == 8) {
    spaces += detail::leading_spaces(text + 8);
    if (spaces == 16) return indicator != kCommentIndicator;
  }
  // Four bytes with the bit that tells small letters from capitals set: the
  // keywords then compare in any case. Bytes that only look alike pass too,
  // and the exact test settles them. One multiplication sends each of the
  // four keywords to a slot of its own, so one comparison tells them all.
  const std::uint32_t word = detail::four_letters(text + spaces) | 0x20202020;
  const unsigned named =
      static_cast<unsigned>(detail::kKeywordSlots[detail::keyword_slot(word)] == word);
  unsigned blank = indicator == ' ';
  unsigned comment = indicator == kCommentIndicator;
  return ((named & blank) | ((blank | comment) ^ 1)) != 0;
}

// Classifies an 80-column record exactly as the full split and
// classify_words would, but splits only the lines whose first word of
// program text is COPY, DATA, EXEC or INCLUDE in some case. `slots` then
// holds the split of the line up to the words after its name. Inline: most
// lines are rejected here without a call.
inline LineClass classify_line(const char* record, WordSlots& slots) {
  std::size_t words = detail::words_to_split(record);
  if (words == 0) return LineClass{};
  split_leading_words(record, slots, words);
  return classify_words(slots);
}

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_STATEMENT_START_H_
