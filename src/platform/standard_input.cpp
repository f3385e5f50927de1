// Standard input through the C library, the same on every platform: a list
// of paths read once, before the passes.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"

namespace mbrgrid {

bool FileSystem::read_standard_input(std::string* text, std::string* error) {
  text->clear();
  char buffer[1 << 16];
  for (;;) {
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, stdin);
    text->append(buffer, count);
    if (count == sizeof buffer) continue;
    if (std::ferror(stdin)) {
      *error = std::strerror(errno);
      std::clearerr(stdin);
      return false;
    }
    return true;
  }
}

}  // namespace mbrgrid
