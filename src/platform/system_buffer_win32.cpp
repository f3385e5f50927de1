/*
 * Reserves and commits zeroed pages in one VirtualAlloc call.
 */
#include "platform/windows_api.h"

#include "platform/system_buffer.h"

namespace mbrgrid {

SystemBuffer::SystemBuffer(std::size_t size) {
  if (size == 0) return;
  void* memory = ::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (memory == nullptr) return;
  data_ = static_cast<char*>(memory);
  size_ = size;
}

SystemBuffer::~SystemBuffer() {
  // With MEM_RELEASE the size must be 0; the whole reservation goes.
  if (data_ != nullptr) ::VirtualFree(data_, 0, MEM_RELEASE);
}

}  // namespace mbrgrid
