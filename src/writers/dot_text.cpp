#include "writers/dot_text.h"

#include "writers/json_text.h"

namespace mbrgrid {

namespace {

void append_character_reference(std::string& out, unsigned code) {
  out += "&#" + std::to_string(code) + ";";
}

// True for the two characters that XML holds no place for even as a
// reference, U+FFFE and U+FFFF, whose UTF-8 forms start at `bytes`.
bool is_xml_noncharacter(std::string_view bytes) {
  return bytes.size() == 3 && bytes[0] == '\xEF' && bytes[1] == '\xBF' &&
         (bytes[2] == '\xBE' || bytes[2] == '\xBF');
}

}  // namespace

void append_dot_string(std::string& out, std::string_view bytes) {
  out.push_back('"');
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      const std::size_t length = utf8_sequence_length(bytes, i);
      if (length == 0 || is_xml_noncharacter(bytes.substr(i, length))) {
        for (std::size_t end = i + (length == 0 ? 1 : length); i < end; ++i) {
          append_character_reference(out, static_cast<unsigned char>(bytes[i]));
        }
      } else {
        out.append(bytes.substr(i, length));
        i += length;
      }
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      // The picture of the control character (U+2400 to U+241F, U+2421 for
      // DEL): dot takes no NUL, and XML no control character but three,
      // not even as a reference.
      append_character_reference(out, c == 0x7F ? 0x2421 : 0x2400 + c);
    } else if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out.push_back(static_cast<char>(c));
    }
    ++i;
  }
  out.push_back('"');
}

}  // namespace mbrgrid
