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

std::size_t utf8_sequence_length(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  const auto continuation = [&](std::size_t i) {
    return at + i < bytes.size() && (byte(i) & 0xC0) == 0x80;
  };
  const unsigned char lead = byte(0);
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
  return 0;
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

void JsonWriter::open(char bracket) {
  before_value();
  text_.push_back(bracket);
  Level level;
  level.open_lines = static_cast<int>(levels_.size()) < open_depth_;
  levels_.push_back(level);
}

void JsonWriter::close(char bracket) {
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.open_lines && !level.first) new_line(levels_.size());
  text_.push_back(bracket);
  if (levels_.empty()) text_.push_back('\n');
}

void JsonWriter::key(std::string_view name) {
  before_value();
  append_json_bytes(text_, name);
  text_ += levels_.back().open_lines ? ": " : ":";
  after_key_ = true;
}

void JsonWriter::string(std::string_view bytes) {
  before_value();
  append_json_bytes(text_, bytes);
}

void JsonWriter::number(std::uint64_t value) {
  before_value();
  text_ += std::to_string(value);
}

void JsonWriter::boolean(bool value) {
  before_value();
  text_ += value ? "true" : "false";
}

void JsonWriter::null() {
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
  taken.swap(text_);
  return taken;
}

}  // namespace mbrgrid
