#include "scan/member_name.h"

#include "scan/name.h"

namespace mbrgrid {

namespace {

bool is_quote(char c) {
  return c == '"' || c == '\'';
}

}  // namespace

WordSlot extract_member_name(const WordSlots& slots) {
  const WordSlot& word = slots.slot(3);
  if (!is_quote(word[0])) return word;
  WordSlot name = blank_text<kWordSlotWidth>();
  // A word holds no space, so the first space is the end of the word.
  for (std::size_t i = 1; i < kWordSlotWidth && word[i] != ' ' && !is_quote(word[i]); ++i) {
    name[i - 1] = word[i];
  }
  return name;
}

}  // namespace mbrgrid
