/*
 * Two escapers of one shape go through the text byte by byte, replace what would change its
 * meaning on the page and append the rest to the caller's string.
 */
#include "writers/html_text.h"

namespace mbrgrid {

namespace {

// Compared as unsigned: where char is signed, 0xC3 would be negative, pass for a control byte and
// turn every UTF-8 letter into question marks.
bool is_control(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

}  // namespace

void append_html_text(std::string& page, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        page += "&amp;";
        break;
      case '<':
        page += "&lt;";
        break;
      case '>':
        page += "&gt;";
        break;
      case '"':
        page += "&quot;";
        break;
      case '\'':
        page += "&#39;";
        break;
      default:
        page.push_back(is_control(c) ? '?' : c);
    }
  }
}

void append_json_string(std::string& page, std::string_view text) {
  page.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"':
        page += "\\\"";
        break;
      case '\\':
        page += "\\\\";
        break;
      case '<':
        page += "\\u003c";
        break;
      case '>':
        page += "\\u003e";
        break;
      case '&':
        page += "\\u0026";
        break;
      default:
        page.push_back(is_control(c) ? '?' : c);
    }
  }
  page.push_back('"');
}

}  // namespace mbrgrid
