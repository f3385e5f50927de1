// A copy pattern searched after the second word: a --copy library, which
// has no name, or a --library one, which COPY ... OF NAME can ask for.
#ifndef MBRGRID_FILES_COPY_PATTERN_H_
#define MBRGRID_FILES_COPY_PATTERN_H_

#include <string>

namespace mbrgrid {

struct CopyPattern {
  std::string pattern;
  std::string library;  // the library's name in capitals; empty for --copy
};

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_COPY_PATTERN_H_
