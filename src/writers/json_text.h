// JSON text (RFC 8259) for the json answer: strings from the bytes of the
// file system, and a writer that puts the commas, the nesting and the line
// breaks in place.
#ifndef MBRGRID_WRITERS_JSON_TEXT_H_
#define MBRGRID_WRITERS_JSON_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mbrgrid {

// Appends `bytes` as a JSON string, quotes included. Names and paths are
// bytes of the file system, not always UTF-8: a well-formed UTF-8 sequence
// is written as it is, and any other byte as \u00XX of its value, so that
// the document stays valid UTF-8 and no byte is lost. '"', '\' and the
// control characters are escaped as RFC 8259 asks.
void append_json_bytes(std::string& out, std::string_view bytes);

// True when `bytes` is well-formed UTF-8 throughout.
bool is_utf8(std::string_view bytes);

// Appends `bytes` as the JSON string that gives them back exactly: each byte
// outside a well-formed UTF-8 sequence, and each '%', as %XX of its value in
// capitals, the rest as append_json_bytes writes it. What
// urllib.parse.unquote_to_bytes in Python, for one, reads back.
void append_json_percent_bytes(std::string& out, std::string_view bytes);

// The length of the well-formed UTF-8 sequence of more than one byte that
// starts at `at` in `bytes`, or 0 when there is none there: no overlong
// form, no surrogate, nothing above U+10FFFF.
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t at);

// Writes one JSON value into a string, piece by piece. The elements of the
// outer containers (down to `open_depth`) each go on a line of their own,
// indented by two spaces a level; deeper containers stay on one line. The
// caller may take the text written so far at any point (take_text), so a
// large document never waits whole in memory.
//
// A member whose value is a string, or an array of strings (arrays of them
// too), that holds bytes outside UTF-8 is followed by a member of the same
// name with "_bytes" after it and the same value in the form of
// append_json_percent_bytes: a Latin-1 name and the UTF-8 name of the same
// characters read the same in the first, and are told apart by the second.
class JsonWriter {
 public:
  explicit JsonWriter(int open_depth = 3) : open_depth_(open_depth) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  // The name of the next member of the object open.
  void key(std::string_view name);
  void string(std::string_view bytes);
  void number(std::uint64_t value);
  void boolean(bool value);
  void null();

  // Shorthands for a member of the object open.
  void field(std::string_view name, std::string_view bytes) {
    key(name);
    string(bytes);
  }
  void field(std::string_view name, std::uint64_t value) {
    key(name);
    number(value);
  }
  void flag(std::string_view name, bool value) {
    key(name);
    boolean(value);
  }
  // A string, or null when `bytes` is empty.
  void field_or_null(std::string_view name, std::string_view bytes);

  const std::string& text() const { return text_; }
  // The text written so far, which is then forgotten.
  std::string take_text();

 private:
  struct Level {
    bool first = true;
    bool open_lines = false;
    bool mirrored = false;  // an array written into the mirror on top too
  };
  // The value of a member written again in the _bytes form, while the
  // member's array is open: written after it if a string was not UTF-8.
  struct Mirror {
    std::string key;
    std::string text;
    std::vector<bool> first;  // for each array open in it, the member's first
    bool needed = false;      // a string of it is not UTF-8
    bool whole = true;        // only strings and arrays so far
  };
  void open(char bracket);
  void close(char bracket);
  // What goes before a value: a comma, a line break, nothing after a key.
  void before_value();
  void new_line(std::size_t depth);
  // A value other than a string or an array: it has no _bytes form.
  void unmirrored_value();
  void before_mirrored_value(Mirror& mirror);
  // The member `key`_bytes, its value `value`, already JSON.
  void bytes_member(std::string_view key, std::string_view value);

  std::string text_;
  std::vector<Level> levels_;
  std::vector<Mirror> mirrors_;
  std::string key_;  // the name of the member whose value comes next
  bool after_key_ = false;
  int open_depth_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_WRITERS_JSON_TEXT_H_
