/*
 * Serves a scan from bytes in memory, at most a chunk at a time, up to a chosen failure point.
 */
#include "support/memory_byte_source.h"

#include <algorithm>
#include <cstring>

namespace mbrgrid {

long MemoryByteSource::read(char* buffer, std::size_t capacity, std::string* error) {
  std::size_t limit = data_.size();
  if (fails_ && position_ >= fail_after_) {
    *error = "Input/output error";
    return -1;
  }
  // With 10 bytes failing after 4, reads give 4 bytes before the next returns -1.
  if (fails_) limit = std::min(limit, fail_after_);
  std::size_t count = std::min({capacity, chunk_, limit - position_});
  if (count > 0) std::memcpy(buffer, data_.data() + position_, count);
  position_ += count;
  return static_cast<long>(count);
}

}  // namespace mbrgrid
