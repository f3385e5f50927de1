// A stream of bytes read in blocks: the open input file, or memory in tests.
#ifndef MBRGRID_PLATFORM_BYTE_SOURCE_H_
#define MBRGRID_PLATFORM_BYTE_SOURCE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace mbrgrid {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes into `buffer`. Returns the number read, 0 at
  // the end of the data, or -1 when the read failed; then *error says why.
  virtual long read(char* buffer, std::size_t capacity, std::string* error) = 0;
};

// Bytes held in memory, handed out at most `chunk` at a time so that tests
// can show what happens when a line straddles two reads.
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

#endif  // MBRGRID_PLATFORM_BYTE_SOURCE_H_
