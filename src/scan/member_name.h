// The member name of a COPY statement: the word after COPY on its line.
#ifndef MBRGRID_SCAN_MEMBER_NAME_H_
#define MBRGRID_SCAN_MEMBER_NAME_H_

#include "scan/word_splitter.h"

namespace mbrgrid {

// The name taken from slot 3, 32 characters padded with spaces. A word that
// starts with a quotation mark or an apostrophe gives what follows it up to
// the next quote of either kind or the end of the word; two quotes in a row
// give a blank name. The name keeps its case.
WordSlot extract_member_name(const WordSlots& slots);

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_MEMBER_NAME_H_
