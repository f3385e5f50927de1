// The bytes of the scan cache: numbers of any size in as few bytes as their
// value needs (seven bits a byte, the high bit telling that more follow),
// texts as their length and their bytes, and a checksum of 64 bits. The
// reader never reads past its bytes: a short or damaged input only turns it
// bad, and everything read after that is zero or empty.
#ifndef MBRGRID_FILES_CACHE_BYTES_H_
#define MBRGRID_FILES_CACHE_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace mbrgrid {

class CacheWriter {
 public:
  explicit CacheWriter(std::string& bytes) : bytes_(bytes) {}

  void number(std::uint64_t value) {
    while (value >= 0x80) {
      bytes_.push_back(static_cast<char>((value & 0x7f) | 0x80));
      value >>= 7;
    }
    bytes_.push_back(static_cast<char>(value));
  }
  void text(std::string_view text) {
    number(text.size());
    bytes_.append(text);
  }
  // A field of a value, as CacheReader reads it back.
  template <typename Field>
  void operator()(const Field& field) {
    if constexpr (std::is_same_v<Field, std::string>) {
      text(field);
    } else if constexpr (std::is_enum_v<Field>) {
      number(static_cast<std::uint64_t>(field));
    } else if constexpr (std::is_signed_v<Field>) {
      // Small magnitudes of either sign stay short.
      const auto wide = static_cast<std::int64_t>(field);
      number((static_cast<std::uint64_t>(wide) << 1) ^ static_cast<std::uint64_t>(wide >> 63));
    } else {
      number(static_cast<std::uint64_t>(field));
    }
  }
  // A list: its count, then each element's fields as `each` gives them.
  template <typename List, typename Each>
  void list(const List& list, Each each) {
    number(list.size());
    for (const auto& element : list) each(element);
  }

 private:
  std::string& bytes_;
};

class CacheReader {
 public:
  explicit CacheReader(std::string_view bytes) : bytes_(bytes) {}

  bool good() const { return good_; }
  bool at_end() const { return at_ == bytes_.size(); }
  std::size_t offset() const { return at_; }
  void fail() { good_ = false; }

  std::uint64_t number() {
    std::uint64_t value = 0;
    for (unsigned shift = 0; good_; shift += 7) {
      if (at_ == bytes_.size() || shift > 63) break;
      const auto byte = static_cast<unsigned char>(bytes_[at_++]);
      value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return value;
    }
    good_ = false;
    return 0;
  }
  std::string_view text() {
    const std::uint64_t size = number();
    if (!good_ || size > bytes_.size() - at_) {
      good_ = false;
      return {};
    }
    std::string_view text = bytes_.substr(at_, size);
    at_ += size;
    return text;
  }
  template <typename Field>
  void operator()(Field& field) {
    if constexpr (std::is_same_v<Field, std::string>) {
      field.assign(text());
    } else if constexpr (std::is_same_v<Field, bool>) {
      const std::uint64_t value = number();
      if (value > 1) good_ = false;
      field = value == 1;
    } else if constexpr (std::is_enum_v<Field>) {
      // The result's own check tells a value no enumerator has.
      field = static_cast<Field>(number());
    } else if constexpr (std::is_signed_v<Field>) {
      const std::uint64_t value = number();
      field = static_cast<Field>(static_cast<std::int64_t>(value >> 1) ^
                                 -static_cast<std::int64_t>(value & 1));
    } else {
      const std::uint64_t value = number();
      if (value > static_cast<std::uint64_t>(static_cast<Field>(-1))) good_ = false;
      field = static_cast<Field>(value);
    }
  }
  template <typename List, typename Each>
  void list(List& list, Each each) {
    const std::uint64_t count = number();
    // Each element takes a byte at least: a count beyond the bytes left is
    // damage, not a reason to set aside memory.
    if (!good_ || count > bytes_.size() - at_) {
      good_ = false;
      return;
    }
    list.resize(count);
    for (auto& element : list) {
      each(element);
      if (!good_) return;
    }
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool good_ = true;
};

// A checksum of `bytes`, to be continued from `sum` over the bytes that
// follow when given in pieces whose sizes are multiples of 8 (the last may
// be any size).
std::uint64_t cache_checksum(std::string_view bytes, std::uint64_t sum = 0);

}  // namespace mbrgrid

#endif  // MBRGRID_FILES_CACHE_BYTES_H_
