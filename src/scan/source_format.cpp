#include "scan/source_format.h"

#include <array>

#include "scan/fixed_form.h"
#include "scan/name.h"

namespace mbrgrid {

namespace {

// The words of a directive: runs of letters, digits and hyphens, in
// capitals; every other character stands alone, spaces between are passed
// over.
class DirectiveWords {
 public:
  explicit DirectiveWords(std::string_view text) : text_(text) {}

  // The next word, or empty at the end.
  std::string_view next() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    const std::size_t start = at_;
    length_ = 0;
    while (at_ < text_.size() && is_word_character(text_[at_]) && length_ < word_.size()) {
      word_[length_++] = ascii_capital(text_[at_++]);
    }
    if (length_ == 0 && at_ < text_.size()) word_[length_++] = text_[at_++];
    if (start == at_) return {};
    return std::string_view(word_.data(), length_);
  }

 private:
  static bool is_word_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::array<char, 32> word_{};
  std::size_t length_ = 0;
};

std::optional<SourceFormat> format_named(std::string_view word) {
  if (word == "FREE") return SourceFormat::kFree;
  if (word == "FIXED") return SourceFormat::kFixed;
  if (word == "VARIABLE") return SourceFormat::kVariable;
  return std::nullopt;
}

// >>SOURCE [FORMAT] [IS] name, after the >>.
std::optional<SourceFormat> source_directive(DirectiveWords& words) {
  if (words.next() != "SOURCE") return std::nullopt;
  std::string_view word = words.next();
  if (word == "FORMAT") word = words.next();
  if (word == "IS") word = words.next();
  return format_named(word);
}

// $SET ... SOURCEFORMAT"name" ..., after the $.
std::optional<SourceFormat> set_directive(DirectiveWords& words) {
  if (words.next() != "SET") return std::nullopt;
  for (std::string_view word = words.next(); !word.empty(); word = words.next()) {
    if (word != "SOURCEFORMAT") continue;
    word = words.next();
    if (word == "\"" || word == "'" || word == "(" || word == "=") word = words.next();
    return format_named(word);
  }
  return std::nullopt;
}

// The columns of the sequence area, before the indicator column.
constexpr std::size_t kSequenceWidth = 6;

}  // namespace

std::optional<SourceFormat> format_directive(std::string_view text) {
  if (text.starts_with(">>")) {
    DirectiveWords words(text.substr(2));
    return source_directive(words);
  }
  if (text.starts_with("$")) {
    DirectiveWords words(text.substr(1));
    return set_directive(words);
  }
  return std::nullopt;
}

SourceFormat detect_format(std::string_view head) {
  std::size_t at = 0;
  while (at < head.size()) {
    std::size_t end = head.find('\n', at);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The sequence area tells nothing, whatever it holds: sequence numbers,
    // change marks, punctuation. A tab there carries the text past column 7.
    const std::size_t tab = line.find('\t');
    if (tab != std::string_view::npos && tab < kSequenceWidth + 1) continue;
    if (line.size() > kSequenceWidth) {
      // Column 7 holds an indicator in fixed form; program text there is
      // code that starts before column 8.
      if (is_code_in_indicator_column(line[kSequenceWidth])) return SourceFormat::kFree;
    }
    // A directive sets the form of the lines after it: they tell nothing.
    const std::size_t text =
        line.find_first_not_of(" \t", line.size() < kSequenceWidth ? line.size() : kSequenceWidth);
    if (text != std::string_view::npos && format_directive(line.substr(text))) break;
  }
  return SourceFormat::kFixed;
}

}  // namespace mbrgrid
