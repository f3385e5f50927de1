// Readable names for the cases of parameterised tests, so that a test list
// shows what each case is.
#ifndef MBRGRID_TESTS_SUPPORT_CASE_NAMES_H_
#define MBRGRID_TESTS_SUPPORT_CASE_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace mbrgrid {

// The case's number, then the letters and digits of `text`, the rest of it
// as "_", at most 40 characters ("empty" for no text): unique by the number,
// telling by the text.
inline std::string case_name(std::size_t index, std::string_view text) {
  std::string name = std::to_string(index) + "_";
  for (char c : text) {
    if (name.size() >= 40) break;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && name.back() == '_') continue;
    name.push_back(plain ? c : '_');
  }
  if (name.back() == '_') name.pop_back();
  if (name == std::to_string(index)) name += "_empty";
  return name;
}

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_CASE_NAMES_H_
