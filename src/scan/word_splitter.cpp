/*
 * Cuts a stretch of columns into words and files them by number. split_leading_words narrows a
 * record to its scanned columns, split_area_words blanks the slots and finds each word, and
 * store_word places it.
 */
#include "scan/word_splitter.h"

#include <cstring>

namespace mbrgrid {

namespace {

void store_word(WordSlots& slots, std::size_t count, const char* word, std::size_t length) {
  if (count == 1) {
    slots.first = length > 0 ? word[0] : ' ';
    return;
  }
  std::size_t k = count < 7 ? count : 7;
  WordSlot& slot = slots.slot(k);
  // Blanking first pads short words and clears slot 7 when it is reused: X after LONGWORD would
  // otherwise read XONGWORD.
  slot.fill(' ');
  std::memcpy(slot.data(), word, length < kWordSlotWidth ? length : kWordSlotWidth);
  slots.whole[k - 2] = std::string_view(word, length);
}

}  // namespace

void split_leading_words(const char* record, WordSlots& slots, std::size_t last_word) {
  split_area_words(record + kScannedAreaStart, kScannedAreaWidth, true, slots, last_word);
}

void split_area_words(const char* area, std::size_t width, bool indicator, WordSlots& slots,
                      std::size_t last_word) {
  for (WordSlot& slot : slots.words) slot.fill(' ');
  slots.whole.fill(std::string_view());
  std::size_t count = 0;
  std::size_t p = 0;
  if (!indicator) {
    // No indicator column: the first word is empty, as after a blank one.
    store_word(slots, ++count, area, 0);
    while (p < width && area[p] == ' ') ++p;
  }
  while (p < width && count < last_word) {
    std::size_t start = p;
    while (p < width && area[p] != ' ' && area[p] != '.') ++p;
    std::size_t length = p - start;
    if (p < width) {
      // A period is passed alone but spaces as a run, so A..B gives A, an empty word and B.
      if (area[p] == '.') {
        ++p;
      } else {
        while (p < width && area[p] == ' ') ++p;
      }
    }
    store_word(slots, ++count, area + start, length);
  }
}

}  // namespace mbrgrid
