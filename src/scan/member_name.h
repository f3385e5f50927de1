// The member name of a COPY statement: the word after COPY on its line (or
// after INCLUDE in an SQL INCLUDE statement).
#ifndef MBRGRID_SCAN_MEMBER_NAME_H_
#define MBRGRID_SCAN_MEMBER_NAME_H_

#include <array>
#include <string_view>

#include "scan/source_format.h"
#include "scan/word_splitter.h"

namespace mbrgrid {

// The name taken from slot `k` (3, the word after COPY, unless told), 32
// characters padded with spaces. A word that starts with a quotation mark or
// an apostrophe gives what follows it up to the next quote of either kind or
// the end of the word; two quotes in a row give a blank name. The name keeps
// its case.
WordSlot extract_member_name(const WordSlots& slots, std::size_t k = 3);

// The same name taken from the whole word, not cut to the slot: at most the
// 66 columns of the scanned area. Valid while the record is.
std::string_view extract_whole_member_name(const WordSlots& slots, std::size_t k = 3);

// The same two from the word alone: `word` cut to 32 characters and padded,
// or whole.
WordSlot extract_member_name(const WordSlot& word);
std::string_view extract_whole_member_name(std::string_view word);

// A literal as a compiler reads it: the one that starts `text` (a quotation
// mark or an apostrophe) up to its closing quote, both quotes included; two
// of its quotes in a row stand for one inside it, and the other quotation
// mark is part of it. Empty when `text` is empty, does not start with a
// quote, or the literal is not closed before the end of the line.
std::string_view literal_span(std::string_view text);

// The text between the quotes of `span` (as literal_span gives it), its
// doubled quotes undone, in `buffer`. Empty for an empty span.
using LiteralBuffer = std::array<char, kLongLineWidth>;
std::string_view literal_text(std::string_view span, LiteralBuffer& buffer);

// The member a literal names when names are kept whole: its text after the
// last slash or backslash, up to the first period or space, as the base name
// of a file is ("sub/rec.cpy" names REC).
std::string_view literal_member_name(std::string_view text);

// A name given as a literal path, "copy/dd-players", without its
// directories: what follows the last slash or backslash.
std::string_view without_directories(std::string_view name);

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_MEMBER_NAME_H_
