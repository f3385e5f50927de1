// What each member of the matrix copies: the members named in its
// copy-member file, for the answers that draw a member's nesting.
#ifndef MBRGRID_ANSWER_MEMBER_NESTING_H_
#define MBRGRID_ANSWER_MEMBER_NESTING_H_

#include <cstdint>
#include <vector>

#include "answer/answer.h"

namespace mbrgrid {

// By column, from 1: the columns of the members that the member's file
// copies (the file of the answer's member files), in column order, each
// once; empty for a member without such a file.
std::vector<std::vector<std::uint32_t>> member_copies(const Answer& answer);

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_MEMBER_NESTING_H_
