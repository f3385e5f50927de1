/*
 * Turns bytes into JSON strings and builds a document from them in one text buffer. A stack of
 * open containers decides where commas and line breaks go, so in an object each value needs a key
 * call before it, and each end call must match a begin. While an array that is a member's value is
 * open, a second copy of it grows in a mirror, which close adds as the _bytes member if a string
 * in it was not UTF-8.
 */
#include "writers/json_text.h"

namespace mbrgrid {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_unicode_escape(std::string& out, unsigned char byte) {
  out += "\\u00";
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0xF]);
}

}  // namespace

// `at` must lie inside `bytes`, since the lead byte is read unchecked. The bytes after it are
// tested against the end first, so a sequence cut short gives 0.
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  const auto continuation = [&](std::size_t i) {
    return at + i < bytes.size() && (byte(i) & 0xC0) == 0x80;
  };
  const unsigned char lead = byte(0);
  // C0 and C1 are left out because they could only start overlong forms.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // above U+10FFFF
    return 4;
  }
  // ASCII bytes end here too, so callers must deal with those below 0x80 themselves before they
  // take 0 as malformed.
  return 0;
}

bool is_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = utf8_sequence_length(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void append_json_percent_bytes(std::string& out, std::string_view bytes) {
  static constexpr char kCapitalHex[] = "0123456789ABCDEF";
  std::string percent;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = c < 0x80 ? 1 : utf8_sequence_length(bytes, i);
    // '%' is escaped as well to keep the form reversible: the byte E9 becomes %E9, while the three
    // characters %E9 become %25E9.
    if (length == 0 || c == '%') {
      percent.push_back('%');
      percent.push_back(kCapitalHex[c >> 4]);
      percent.push_back(kCapitalHex[c & 0xF]);
      ++i;
    } else {
      percent.append(bytes.substr(i, length));
      i += length;
    }
  }
  append_json_bytes(out, percent);
}

void append_json_bytes(std::string& out, std::string_view bytes) {
  out.push_back('"');
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x80) {
      const std::size_t length = utf8_sequence_length(bytes, i);
      if (length == 0) {
        append_unicode_escape(out, c);
        ++i;
      } else {
        out.append(bytes.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          append_unicode_escape(out, c);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
}

void JsonWriter::new_line(std::size_t depth) {
  text_.push_back('\n');
  text_.append(2 * depth, ' ');
}

// A key has already put the comma and line break before itself, so the value after it only clears
// the flag.
void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.first) text_.push_back(',');
  level.first = false;
  if (level.open_lines) new_line(levels_.size());
}

void JsonWriter::unmirrored_value() {
  // One number, boolean, null or object in the array gives up its whole _bytes form, even if a
  // string needs it.
  if (!levels_.empty() && levels_.back().mirrored) mirrors_.back().whole = false;
}

void JsonWriter::before_mirrored_value(Mirror& mirror) {
  if (!mirror.first.back()) mirror.text.push_back(',');
  mirror.first.back() = false;
}

void JsonWriter::bytes_member(std::string_view name, std::string_view value) {
  // The longer name is built before key() overwrites key_, which `name` may be a view of.
  key(std::string(name) + "_bytes");
  before_value();
  text_.append(value);
}

void JsonWriter::open(char bracket) {
  // Read now, because before_value clears the flag.
  const bool member_value = after_key_;
  bool mirrored = false;
  if (bracket != '[') {
    unmirrored_value();
  } else if (!levels_.empty() && levels_.back().mirrored) {
    Mirror& mirror = mirrors_.back();
    before_mirrored_value(mirror);
    mirror.text.push_back('[');
    mirror.first.push_back(true);
    mirrored = true;
  } else if (member_value) {
    mirrors_.push_back(Mirror{key_, "[", {true}});
    mirrored = true;
  }
  before_value();
  text_.push_back(bracket);
  Level level;
  // The size is taken before the push: with a depth of 3, the containers at levels 0, 1 and 2 are
  // broken into lines.
  level.open_lines = static_cast<int>(levels_.size()) < open_depth_;
  level.mirrored = mirrored;
  levels_.push_back(level);
}

void JsonWriter::close(char bracket) {
  const Level level = levels_.back();
  levels_.pop_back();
  // An empty container stays on one line, as [] or {}.
  if (level.open_lines && !level.first) new_line(levels_.size());
  text_.push_back(bracket);
  if (levels_.empty()) text_.push_back('\n');
  if (!level.mirrored) return;
  Mirror& mirror = mirrors_.back();
  mirror.text.push_back(']');
  mirror.first.pop_back();
  if (!mirror.first.empty()) return;
  // The member's own array is done.
  const Mirror done = std::move(mirror);
  mirrors_.pop_back();
  if (done.needed && done.whole) bytes_member(done.key, done.text);
}

void JsonWriter::key(std::string_view name) {
  before_value();
  append_json_bytes(text_, name);
  text_ += levels_.back().open_lines ? ": " : ":";
  key_.assign(name);
  after_key_ = true;
}

void JsonWriter::string(std::string_view bytes) {
  const bool member_value = after_key_;
  before_value();
  append_json_bytes(text_, bytes);
  if (!levels_.empty() && levels_.back().mirrored) {
    Mirror& mirror = mirrors_.back();
    before_mirrored_value(mirror);
    // Well-formed strings are mirrored too, since a later one may still call for the _bytes form.
    append_json_percent_bytes(mirror.text, bytes);
    if (!is_utf8(bytes)) mirror.needed = true;
  } else if (member_value && !is_utf8(bytes)) {
    std::string value;
    append_json_percent_bytes(value, bytes);
    bytes_member(key_, value);
  }
}

void JsonWriter::number(std::uint64_t value) {
  unmirrored_value();
  before_value();
  text_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
  unmirrored_value();
  before_value();
  text_ += value ? "true" : "false";
}

void JsonWriter::null() {
  unmirrored_value();
  before_value();
  text_ += "null";
}

void JsonWriter::field_or_null(std::string_view name, std::string_view bytes) {
  key(name);
  if (bytes.empty()) {
    null();
  } else {
    string(bytes);
  }
}

std::string JsonWriter::take_text() {
  std::string taken;
  // Only the text is emptied. The open levels and mirrors stay, so writing can go on in the middle
  // of a document.
  taken.swap(text_);
  return taken;
}

}  // namespace mbrgrid
