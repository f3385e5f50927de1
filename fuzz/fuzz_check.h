// Property checks for the fuzz harnesses. A check that fails prints what was
// expected and what was found, with every byte that is not printable shown
// as \xNN, and aborts: libFuzzer then keeps the input as a reproducer.
#ifndef MBRGRID_FUZZ_FUZZ_CHECK_H_
#define MBRGRID_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace mbrgrid::fuzz {

inline std::string printable(std::string_view text) {
  std::string shown;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') {
      shown += "\\n\n";
    } else if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      shown += escaped;
    }
  }
  return shown;
}

[[noreturn]] inline void fail(std::string_view property, std::string_view detail,
                              std::string_view found = {}) {
  std::fprintf(stderr, "\nproperty broken: %.*s\n", static_cast<int>(property.size()),
               property.data());
  if (found.empty()) {
    std::fprintf(stderr, "%s\n", printable(detail).c_str());
  } else {
    std::fprintf(stderr, "expected:\n%s\nfound:\n%s\n", printable(detail).c_str(),
                 printable(found).c_str());
  }
  std::abort();
}

inline void check(bool holds, std::string_view property, std::string_view detail = {}) {
  if (!holds) fail(property, detail);
}

inline void check_equal(std::string_view found, std::string_view expected,
                        std::string_view property) {
  if (found == expected) return;
  fail(property, expected, found.empty() ? std::string_view("(nothing)") : found);
}

}  // namespace mbrgrid::fuzz

#endif  // MBRGRID_FUZZ_FUZZ_CHECK_H_
