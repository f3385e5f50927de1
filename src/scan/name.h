// Names: member names and file base names. A name is kept without padding
// (it never ends in a space) and stands for itself padded with spaces: names
// are compared as if the shorter were padded with spaces, byte by byte as
// unsigned codes, exactly and case-sensitively (a space sorts before digits,
// digits before capitals, capitals before small letters, and "AB" before
// "AB1" but after "AB\x01"). On the console and in the matrix a name shorter
// than 8 characters is shown padded to 8.
#ifndef MBRGRID_SCAN_NAME_H_
#define MBRGRID_SCAN_NAME_H_

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace mbrgrid {

// The width names are cut to and shown padded to.
inline constexpr std::size_t kNameWidth = 8;

// `text` without its trailing spaces.
inline std::string_view without_trailing_spaces(std::string_view text) {
  std::size_t length = text.size();
  while (length > 0 && text[length - 1] == ' ') --length;
  return text.substr(0, length);
}

// Negative, zero or positive as `a` sorts before, with or after `b`, the
// shorter padded with spaces.
inline int compare_names(std::string_view a, std::string_view b) {
  // Names are short: a loop the compiler keeps inline beats a call.
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) {
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
  }
  // The longer one against the spaces that pad the shorter.
  std::string_view rest = a.size() > b.size() ? a.substr(common) : b.substr(common);
  int sign = a.size() > b.size() ? 1 : -1;
  for (char c : rest) {
    auto code = static_cast<unsigned char>(c);
    if (code != ' ') return code > ' ' ? sign : -sign;
  }
  return 0;
}
inline bool name_less(std::string_view a, std::string_view b) {
  return compare_names(a, b) < 0;
}
inline bool same_name(std::string_view a, std::string_view b) {
  return compare_names(a, b) == 0;
}

// True when the two names are the same text; names kept without padding
// are the same name exactly then.
inline bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The name as it is kept: cut to `width` characters unless `whole`, then
// without trailing spaces.
inline std::string kept_name(std::string_view text, bool whole) {
  if (!whole && text.size() > kNameWidth) text = text.substr(0, kNameWidth);
  return std::string(without_trailing_spaces(text));
}

// An ASCII letter in capitals; every other byte as it is.
constexpr char ascii_capital(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// `text` with its ASCII letters in capitals.
inline std::string in_ascii_capitals(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = ascii_capital(c);
  return upper;
}

// The name as shown: padded with spaces to 8 characters when shorter.
inline std::string shown_name(std::string_view name) {
  std::string shown(name);
  if (shown.size() < kNameWidth) shown.resize(kNameWidth, ' ');
  return shown;
}

// Fixed fields of text, padded with spaces: the word slots of a line.
template <std::size_t kWidth>
constexpr std::array<char, kWidth> blank_text() {
  std::array<char, kWidth> text{};
  text.fill(' ');
  return text;
}

// Copies `text` into a fixed field, cut to its width or padded with spaces.
template <std::size_t kWidth>
constexpr std::array<char, kWidth> fixed_text(std::string_view text) {
  std::array<char, kWidth> field = blank_text<kWidth>();
  for (std::size_t i = 0; i < kWidth && i < text.size(); ++i) field[i] = text[i];
  return field;
}

// The whole field, padding included.
template <std::size_t kWidth>
std::string_view view(const std::array<char, kWidth>& field) {
  return std::string_view(field.data(), kWidth);
}

// The field without its trailing spaces.
template <std::size_t kWidth>
std::string_view trimmed(const std::array<char, kWidth>& field) {
  return without_trailing_spaces(view(field));
}

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_NAME_H_
