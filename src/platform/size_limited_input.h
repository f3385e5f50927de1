// An input read no further than the size it had when opened: a file that
// grows meanwhile is read to that size, and one that reads without end (a
// link into /proc, size 0) ends at once. Once there, one small read tells
// whether the file held more. Each platform gives the one read of its own.
#ifndef MBRGRID_PLATFORM_SIZE_LIMITED_INPUT_H_
#define MBRGRID_PLATFORM_SIZE_LIMITED_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

namespace mbrgrid {

class SizeLimitedInput : public InputFile {
 public:
  long read(char* buffer, std::size_t capacity, std::string* error) final {
    if (remaining_ == 0) {
      look_beyond();
      return 0;
    }
    if (capacity > remaining_) capacity = static_cast<std::size_t>(remaining_);
    long count = read_some(buffer, capacity, error);
    if (count > 0) remaining_ -= static_cast<std::uint64_t>(count);
    // A file that shrank ends where it ends now.
    if (count == 0) looked_beyond_ = true;
    return count;
  }

  bool held_more(std::uint64_t* size_at_open) const final {
    *size_at_open = size_at_open_;
    return found_more_;
  }

 protected:
  // Starts a file that had `size` bytes when opened.
  void start_limit(std::uint64_t size) {
    size_at_open_ = size;
    remaining_ = size;
    looked_beyond_ = false;
    found_more_ = false;
  }

  // One read of the open file: the bytes read, 0 at its end, or -1 with
  // *error set.
  virtual long read_some(char* buffer, std::size_t capacity, std::string* error) = 0;

 private:
  void look_beyond() {
    if (looked_beyond_) return;
    looked_beyond_ = true;
    // A multiple of 8: some /proc files refuse other sizes.
    char spare[64];
    std::string ignored;
    found_more_ = read_some(spare, sizeof spare, &ignored) > 0;
  }

  std::uint64_t size_at_open_ = 0;
  std::uint64_t remaining_ = 0;
  bool looked_beyond_ = false;
  bool found_more_ = false;
};

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_SIZE_LIMITED_INPUT_H_
