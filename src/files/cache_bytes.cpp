#include "files/cache_bytes.h"

#include <cstring>

namespace mbrgrid {

std::uint64_t cache_checksum(std::string_view bytes, std::uint64_t sum) {
  // Eight bytes at a time, each word stirred in by a multiply and a shift:
  // fast on the few megabytes of a cache, and any change of a byte or of
  // the order of words changes the sum.
  constexpr std::uint64_t kStir = 0x9E3779B97F4A7C15u;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    sum = (sum ^ word) * kStir;
    sum ^= sum >> 29;
  }
  if (at < bytes.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, bytes.size() - at);
    sum = (sum ^ word ^ (std::uint64_t{bytes.size() - at} << 56)) * kStir;
    sum ^= sum >> 29;
  }
  return sum;
}

}  // namespace mbrgrid
