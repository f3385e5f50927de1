// Bytes held in memory as the input of a scan, for tests.
#ifndef MBRGRID_TESTS_SUPPORT_MEMORY_BYTE_SOURCE_H_
#define MBRGRID_TESTS_SUPPORT_MEMORY_BYTE_SOURCE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/byte_source.h"

namespace mbrgrid {

// Handed out at most `chunk` bytes at a time, so that tests can show what
// happens when a line straddles two reads.
class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::string_view data, std::size_t chunk = 1 << 20)
      : data_(data), chunk_(chunk) {}
  long read(char* buffer, std::size_t capacity, std::string* error) override;

  // After `bytes` bytes have been handed out, the next read fails.
  void fail_after(std::size_t bytes) {
    fail_after_ = bytes;
    fails_ = true;
  }

 private:
  std::string_view data_;
  std::size_t chunk_;
  std::size_t position_ = 0;
  std::size_t fail_after_ = 0;
  bool fails_ = false;
};

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_MEMORY_BYTE_SOURCE_H_
