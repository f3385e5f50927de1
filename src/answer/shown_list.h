// A list as one console line shows it: its first items, then how many more.
#ifndef MBRGRID_ANSWER_SHOWN_LIST_H_
#define MBRGRID_ANSWER_SHOWN_LIST_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace mbrgrid {

class ShownList {
 public:
  explicit ShownList(std::size_t shown) : shown_(shown) {}

  void add(std::string_view item) {
    if (count_ < shown_) {
      if (count_ > 0) text_ += ", ";
      text_ += item;
    }
    ++count_;
  }
  std::size_t count() const { return count_; }
  // "A, B, C", or "A, B and 3 more".
  std::string text() const {
    if (count_ <= shown_) return text_;
    return text_ + " and " + std::to_string(count_ - shown_) + " more";
  }

 private:
  std::size_t shown_;
  std::string text_;
  std::size_t count_ = 0;
};

}  // namespace mbrgrid

#endif  // MBRGRID_ANSWER_SHOWN_LIST_H_
