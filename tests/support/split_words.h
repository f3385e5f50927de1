// The full split of a fixed-form line, against which the scanner's quick
// paths are tested.
#ifndef MBRGRID_TESTS_SUPPORT_SPLIT_WORDS_H_
#define MBRGRID_TESTS_SUPPORT_SPLIT_WORDS_H_

#include "scan/fixed_form.h"
#include "scan/word_splitter.h"

namespace mbrgrid {

// Fills every slot from columns 7 to 72 of the 80-column `record`.
inline void split_words(const char* record, WordSlots& slots) {
  // Every word takes at least one column, so no line has more words.
  split_leading_words(record, slots, kScannedAreaWidth);
}

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_SPLIT_WORDS_H_
