/*
 * Replaces control bytes one for one, so the text keeps its length.
 */
#include "platform/console.h"

namespace mbrgrid {

std::string printable_on_console(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
    // letters would turn into "?".
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

}  // namespace mbrgrid
