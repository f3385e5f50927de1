/*
 * Maps private anonymous pages, which the kernel zeroes, and unmaps them by the length kept in
 * size_.
 */
#include <sys/mman.h>

#include "platform/system_buffer.h"

namespace mbrgrid {

SystemBuffer::SystemBuffer(std::size_t size) {
  if (size == 0) return;
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, not null.
  if (memory == MAP_FAILED) return;
  data_ = static_cast<char*>(memory);
  size_ = size;
}

SystemBuffer::~SystemBuffer() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

}  // namespace mbrgrid
