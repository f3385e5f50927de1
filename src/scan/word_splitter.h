// Splitting the program text of a fixed-form line into words.
//
// Only columns 7 to 72 are looked at. Words are separated by runs of spaces
// and by periods (a period belongs to no word); every other character,
// quotes and commas included, is part of a word, and words keep their case.
// A word can be empty: the first word is empty when column 7 is a space, so
// the first word of the program text lands in slot 2.
#ifndef MBRGRID_SCAN_WORD_SPLITTER_H_
#define MBRGRID_SCAN_WORD_SPLITTER_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "scan/fixed_form.h"

namespace mbrgrid {

inline constexpr std::size_t kWordSlotWidth = 32;
using WordSlot = std::array<char, kWordSlotWidth>;

// Slot 1 holds the first character of the first word (the indicator column);
// slots 2 to 7 hold the next words, 32 characters each, cut or padded with
// spaces. Slot 7 holds the sixth word of the program text and every later
// one, each overwriting the one before. Beside each slot, the whole word as
// it stands in the record, uncut, valid while the record is.
struct WordSlots {
  char first = ' ';
  std::array<WordSlot, 6> words{};
  std::array<std::string_view, 6> whole{};

  WordSlot& slot(std::size_t k) { return words[k - 2]; }
  const WordSlot& slot(std::size_t k) const { return words[k - 2]; }
  std::string_view whole_word(std::size_t k) const { return whole[k - 2]; }
};

// Fills slot 1 and the slots up to `last_word` from columns 7 to 72 of the
// 80-column `record` and leaves the later slots blank: the split stops after
// that word, enough to tell a statement by its first words.
void split_leading_words(const char* record, WordSlots& slots, std::size_t last_word = 3);

// The same over `width` columns from `area`, which starts with the indicator
// column when `indicator`; without one the first word is empty and the words
// of the text go to slots 2 on.
void split_area_words(const char* area, std::size_t width, bool indicator, WordSlots& slots,
                      std::size_t last_word);

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_WORD_SPLITTER_H_
