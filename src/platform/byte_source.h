// A stream of bytes read in blocks: the open input file.
#ifndef MBRGRID_PLATFORM_BYTE_SOURCE_H_
#define MBRGRID_PLATFORM_BYTE_SOURCE_H_

#include <cstddef>
#include <string>

namespace mbrgrid {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes into `buffer`. Returns the number read, 0 at
  // the end of the data, or -1 when the read failed; then *error says why.
  virtual long read(char* buffer, std::size_t capacity, std::string* error) = 0;
};

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_BYTE_SOURCE_H_
