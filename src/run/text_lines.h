// The lines of a text read from a file, one after another: each ended by LF
// or CR LF (the CR dropped), the last perhaps by the end of the text.
#ifndef MBRGRID_RUN_TEXT_LINES_H_
#define MBRGRID_RUN_TEXT_LINES_H_

#include <cstddef>
#include <string_view>

namespace mbrgrid {

class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}

  // Sets *line to the next line and returns true, or returns false at the
  // end of the text. The line is a view into the text.
  bool next(std::string_view* line) {
    if (start_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', start_);
    if (end == std::string_view::npos) end = text_.size();
    *line = text_.substr(start_, end - start_);
    start_ = end + 1;
    ++number_;
    if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
    return true;
  }
  // The number of the line `next` gave last, from 1.
  std::size_t number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t start_ = 0;
  std::size_t number_ = 0;
};

}  // namespace mbrgrid

#endif  // MBRGRID_RUN_TEXT_LINES_H_
