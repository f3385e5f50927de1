/*
 * Finds the member name in a COPY operand, given either as a word of the line or as a quoted
 * literal. The slot overloads pick word `k` and hand it to the word overloads. For literals,
 * literal_text takes the span literal_span finds, and literal_member_name takes the text inside
 * it. Apart from the fixed slots and what literal_text writes to its buffer, results are views of
 * the caller's characters and last no longer than those.
 */
#include "scan/member_name.h"

#include "scan/name.h"

namespace mbrgrid {

namespace {

bool is_quote(char c) {
  return c == '"' || c == '\'';
}

}  // namespace

WordSlot extract_member_name(const WordSlots& slots, std::size_t k) {
  return extract_member_name(slots.slot(k));
}

std::string_view extract_whole_member_name(const WordSlots& slots, std::size_t k) {
  return extract_whole_member_name(slots.whole_word(k));
}

WordSlot extract_member_name(const WordSlot& word) {
  if (!is_quote(word[0])) return word;
  WordSlot name = blank_text<kWordSlotWidth>();
  // A word holds no space, so the first space is the end of the word.
  for (std::size_t i = 1; i < kWordSlotWidth && word[i] != ' ' && !is_quote(word[i]); ++i) {
    name[i - 1] = word[i];
  }
  return name;
}

std::string_view extract_whole_member_name(std::string_view word) {
  if (word.empty() || !is_quote(word[0])) return word;
  std::size_t end = 1;
  while (end < word.size() && !is_quote(word[end])) ++end;
  // For 'ABC with no closing quote, `end` stops at 4, the word's size, and the name is still ABC.
  return word.substr(1, end - 1);
}

std::string_view literal_span(std::string_view text) {
  if (text.empty() || !is_quote(text[0])) return {};
  const char quote = text[0];
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != quote) continue;
    // In 'A''B' the pair at 2 and 3 is passed over and the literal ends at 5.
    if (i + 1 < text.size() && text[i + 1] == quote) {
      ++i;  // a doubled quote, inside
      continue;
    }
    return text.substr(0, i + 1);
  }
  return {};
}

std::string_view literal_text(std::string_view span, LiteralBuffer& buffer) {
  if (span.size() < 2) return {};
  const char quote = span[0];
  std::size_t length = 0;
  for (std::size_t i = 1; i + 1 < span.size() && length < buffer.size(); ++i) {
    buffer[length++] = span[i];
    if (span[i] == quote) ++i;  // the second of a doubled quote
  }
  return std::string_view(buffer.data(), length);
}

std::string_view literal_member_name(std::string_view text) {
  const std::string_view name = without_directories(text);
  // With no period or space the search gives npos, and substr keeps the whole name.
  return name.substr(0, name.find_first_of(". "));
}

std::string_view without_directories(std::string_view name) {
  std::size_t cut = name.find_last_of("/\\");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace mbrgrid
