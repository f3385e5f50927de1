// Fixed-width names: member names and file base names are 8 characters padded
// with spaces, compared byte by byte as unsigned codes, exactly and
// case-sensitively (a space sorts before digits, digits before capitals,
// capitals before small letters).
#ifndef MBRGRID_SCAN_NAME_H_
#define MBRGRID_SCAN_NAME_H_

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace mbrgrid {

inline constexpr std::size_t kNameWidth = 8;
using Name = std::array<char, kNameWidth>;

template <std::size_t kWidth>
constexpr std::array<char, kWidth> blank_text() {
  std::array<char, kWidth> text{};
  text.fill(' ');
  return text;
}

inline constexpr Name kBlankName = blank_text<kNameWidth>();

// Copies `text` into a fixed field, cut to its width or padded with spaces.
template <std::size_t kWidth>
constexpr std::array<char, kWidth> fixed_text(std::string_view text) {
  std::array<char, kWidth> field = blank_text<kWidth>();
  for (std::size_t i = 0; i < kWidth && i < text.size(); ++i) field[i] = text[i];
  return field;
}

inline Name make_name(std::string_view text) {
  return fixed_text<kNameWidth>(text);
}

// memcmp compares as unsigned char, which is the order names sort in.
inline int compare_names(const Name& a, const Name& b) {
  return std::memcmp(a.data(), b.data(), kNameWidth);
}
inline bool name_less(const Name& a, const Name& b) {
  return compare_names(a, b) < 0;
}

inline bool is_blank(const Name& name) {
  return name == kBlankName;
}

// The whole field, padding included.
template <std::size_t kWidth>
std::string_view view(const std::array<char, kWidth>& field) {
  return std::string_view(field.data(), kWidth);
}

// The field without its trailing spaces.
template <std::size_t kWidth>
std::string_view trimmed(const std::array<char, kWidth>& field) {
  std::size_t length = kWidth;
  while (length > 0 && field[length - 1] == ' ') --length;
  return std::string_view(field.data(), length);
}

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_NAME_H_
