#include "scan/word_splitter.h"

#include <gtest/gtest.h>

#include <string>

#include "scan/name.h"
#include "support/split_words.h"

namespace mbrgrid {
namespace {

std::string record_of(std::string_view text) {
  std::string record(text);
  record.resize(80, ' ');
  return record;
}

std::string slot_text(const WordSlots& slots, std::size_t k) {
  return std::string(trimmed(slots.slot(k)));
}

TEST(SplitWordsTest, FillsTheSlotsFromColumnsSevenToSeventyTwo) {
  struct Case {
    std::string line;  // column 1 first
    char first;
    const char* slot2;
    const char* slot3;
    const char* slot7;
  } cases[] = {
      {"000100     COPY ABC.", ' ', "COPY", "ABC", ""},
      {"000100/ COPY ABC.", '/', "COPY", "ABC", ""},
      {"000100/COPY ABC.", '/', "ABC", "", ""},
      {"000100-    'CONTINUED'", '-', "'CONTINUED'", "", ""},
      // A period in column 7 ends an empty first word; the space after it
      // then makes an empty second word.
      {"000100. COPY ABC.", ' ', "", "COPY", ""},
      {"000100 COPY ABC.CPY OF LIB", ' ', "COPY", "ABC", ""},
      {"000100 A..B", ' ', "A", "", ""},
      {"000100 COPY, ABC;", ' ', "COPY,", "ABC;", ""},
      {"000100 copy Abc", ' ', "copy", "Abc", ""},
      {"000100 A B C D E F G H", ' ', "A", "B", "H"},
      // The space run after the last period makes an empty word of its own.
      {"000100 A B C D E F. ", ' ', "A", "B", ""},
      {"000100 A B C D E F.G", ' ', "A", "B", "G"},
      {"000100 A B C D E LONGWORD X", ' ', "A", "B", "X"},
      {"000100 COPY ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", ' ', "COPY",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", ""},
      {"", ' ', "", "", ""},
      // Columns 73 to 80 are never looked at.
      {"000100 COPY" + std::string(61, ' ') + "ABCDEFGH", ' ', "COPY", "", ""},
      {"000100 COPY" + std::string(59, ' ') + "ABCDEFGH", ' ', "COPY", "AB", ""},
      {"000100 COPY" + std::string(60, ' ') + "ABCDEFGH", ' ', "COPY", "A", ""},
  };
  for (const Case& c : cases) {
    std::string record = record_of(c.line);
    ASSERT_EQ(record.size(), 80u) << c.line;
    WordSlots slots;
    slots.slot(3) = fixed_text<kWordSlotWidth>("LEFT OVER");
    split_words(record.data(), slots);
    EXPECT_EQ(slots.first, c.first) << c.line;
    EXPECT_EQ(slot_text(slots, 2), c.slot2) << c.line;
    EXPECT_EQ(slot_text(slots, 3), c.slot3) << c.line;
    EXPECT_EQ(slot_text(slots, 7), c.slot7) << c.line;
    // The split that stops after the third word agrees on the first three
    // and leaves the later slots blank.
    WordSlots leading;
    leading.slot(4) = fixed_text<kWordSlotWidth>("LEFT OVER");
    split_leading_words(record.data(), leading);
    EXPECT_EQ(leading.first, slots.first) << c.line;
    EXPECT_EQ(leading.slot(2), slots.slot(2)) << c.line;
    EXPECT_EQ(leading.slot(3), slots.slot(3)) << c.line;
    for (std::size_t k = 4; k <= 7; ++k) {
      EXPECT_EQ(slot_text(leading, k), "") << c.line << ", slot " << k;
    }
  }
}

}  // namespace
}  // namespace mbrgrid
