/*
 * Runs whole source lines through split_words and then the extraction, so the expected names
 * depend on both. The first test covers the name cut to the slot, the second the uncut one.
 */
#include "scan/member_name.h"

#include <gtest/gtest.h>

#include <string>

#include "scan/name.h"
#include "support/split_words.h"

namespace mbrgrid {
namespace {

// The extraction itself stops only at a quote or a space, so a name that ends at a period, as in
// ABC.CPY, was already cut by split_words. The two long names show the slot limit: 34 quoted
// characters come back as 31, because the opening quote fills a place, and 36 unquoted ones as 32.
TEST(ExtractMemberNameTest, TakesTheWordAfterCopy) {
  struct Case {
    const char* line;  // column 1 first
    const char* name;
  } cases[] = {
      {"000100 COPY ABC.", "ABC"},
      {"000100 COPY 'ABC'.", "ABC"},
      {"000100 COPY \"ABC\".", "ABC"},
      {"000100 COPY \"ABC.CPY\".", "ABC"},
      {"000100 COPY ABC.CPY.", "ABC"},
      {"000100 COPY ABC OF MYLIB.", "ABC"},
      {"000100 COPY ABC REPLACING ==A== BY ==B==.", "ABC"},
      {"000100 COPY 'ABC\".", "ABC"},
      {"000100 COPY 'ABC", "ABC"},
      {"000100 COPY ''.", ""},
      {"000100 COPY", ""},
      {"000100 COPY .", ""},
      {"000100 COPY abc.", "abc"},
      {"000100 COPY ABCDEFGHIJ.", "ABCDEFGHIJ"},
      {"000100 COPY 'ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567'", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
      {"000100 COPY ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"},
  };
  for (const Case& c : cases) {
    std::string record(c.line);
    // split_words gets a bare pointer and no length, so the line is filled out to a full record.
    record.resize(80, ' ');
    WordSlots slots;
    split_words(record.data(), slots);
    WordSlot name = extract_member_name(slots);
    // Both sides are whole fields, so the padding is compared too.
    EXPECT_EQ(view(name), view(fixed_text<kWordSlotWidth>(c.name))) << c.line;
  }
}

TEST(ExtractMemberNameTest, WholeNameIsTheUncutWordWithinItsQuotes) {
  struct Case {
    const char* line;  // column 1 first
    const char* name;
  } cases[] = {
      {"000100 COPY ABC.", "ABC"},
      {"000100 COPY 'ABC'.", "ABC"},
      {"000100 COPY \"ABC\".", "ABC"},
      {"000100 COPY \"ABC.CPY\".", "ABC"},
      {"000100 COPY 'ABC\".", "ABC"},
      {"000100 COPY \"AB'C\".", "AB"},
      {"000100 COPY 'ABC", "ABC"},
      {"000100 COPY ''.", ""},
      {"000100 COPY", ""},
      {"000100 COPY abc OF MYLIB.", "abc"},
      {"000100 COPY 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789'",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
      {"000100 COPY ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"},
  };
  for (const Case& c : cases) {
    std::string record(c.line);
    record.resize(80, ' ');
    WordSlots slots;
    split_words(record.data(), slots);
    // The result is a view into the record, which must still be alive here.
    EXPECT_EQ(extract_whole_member_name(slots), c.name) << c.line;
  }
}

}  // namespace
}  // namespace mbrgrid
