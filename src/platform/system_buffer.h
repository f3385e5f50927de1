// A large buffer taken from the operating system itself and given back
// whole when destroyed: a stage that needs a few megabytes for a while
// leaves the heap, and how the heap hands out memory later, as it found it.
#ifndef MBRGRID_PLATFORM_SYSTEM_BUFFER_H_
#define MBRGRID_PLATFORM_SYSTEM_BUFFER_H_

#include <cstddef>
#include <utility>

namespace mbrgrid {

class SystemBuffer {
 public:
  SystemBuffer() = default;
  // `size` bytes, zero at first; none (data() null) when the system has
  // none to give.
  explicit SystemBuffer(std::size_t size);
  ~SystemBuffer();
  SystemBuffer(SystemBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  SystemBuffer& operator=(SystemBuffer&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  SystemBuffer(const SystemBuffer&) = delete;
  SystemBuffer& operator=(const SystemBuffer&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// `count` values of a plain type, zero at first, in a buffer of their own;
// none when the system has no memory to give.
template <typename Value>
class SystemArray {
 public:
  SystemArray() = default;
  explicit SystemArray(std::size_t count)
      : buffer_(count * sizeof(Value)), count_(buffer_.data() != nullptr ? count : 0) {}

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Value* begin() const { return reinterpret_cast<Value*>(buffer_.data()); }
  Value* end() const { return begin() + count_; }
  Value& operator[](std::size_t i) const { return begin()[i]; }

 private:
  SystemBuffer buffer_;
  std::size_t count_ = 0;
};

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_SYSTEM_BUFFER_H_
