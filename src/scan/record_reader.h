// Turns the bytes of a fixed-form source into 80-column records.
//
// The rules: a byte 0x1A ends the file (the bytes before it on its line still
// form a last record when there are any); CR bytes are dropped wherever they
// stand; LF ends a line; a last line without LF is still a line; an empty line
// is one record of spaces. A tab moves to the next tab stop counted from the
// start of the line (the character after it lands in column 9, 17, 25, ...).
// The expanded line is cut into records of 80 columns, each a line of its own;
// a line of exactly 80 or 160 columns gives 1 or 2 records, never an empty
// extra one. Every other byte, NUL included, is an ordinary character.
// Since 80 is a multiple of 8, a tab never crosses the cut between two
// records: a tab in column 80 fills that column only.
//
// A read that fails ends the file as its end would: the bytes already read of
// the last line still form a record, then next() gives kError.
//
// The reader streams through a fixed buffer: its memory does not depend on the
// size of a file or of a line. Most lines take a fast path: 80 columns without
// a tab, CR or 0x1A are handed out where they stand in the buffer, a shorter
// such line is copied and padded in moves of fixed length; lines with a tab,
// a CR inside, or a 0x1A are built byte by byte.
//
// A caller that needs only a few of the lines can take the plain ones a run
// at a time with take_plain_lines(): each is handed over as it stands in the
// buffer, with its length, and nothing is copied or padded. Its record is
// those bytes padded with spaces, as next() would have built it.
//
// Lines of variable and free form are not cut: next_line() gives a whole
// line, its tabs expanded and CRs dropped as in a record, up to its 256th
// column (the rest of a longer line is passed over), and
// take_plain_long_lines() hands the plain ones over where they stand. The
// two kinds of reading can follow one another in a file: after a record cut
// from a longer line, next_line() gives the rest of that line.
#ifndef MBRGRID_SCAN_RECORD_READER_H_
#define MBRGRID_SCAN_RECORD_READER_H_

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/byte_source.h"
#include "scan/fixed_form.h"
#include "scan/source_format.h"

namespace mbrgrid {

enum class ReadOutcome {
  kRecord,  // record() holds the next record
  kEnd,     // the end of the file: no record
  kError,   // the read failed: error() says why; treat as the end
};

class RecordReader {
 public:
  // Starts reading a new file from `source`, which must outlive the reading.
  void start(ByteSource& source);

  // The next record. Once the file has ended, every later call gives kEnd
  // again (kError after a failed read) until the next start().
  ReadOutcome next() {
    // The commonest line, 80 columns without a control byte, is taken where
    // it stands; this part is inline because it runs for most lines.
    if (end_ - position_ >= kLookahead && is_plain_record(buffer_.data() + position_)) {
      return take_plain_record();
    }
    return next_otherwise();
  }

  // Hands the plain lines that follow, one at a time and in order, to
  // `visit(const char* line, std::size_t length)`: lines of at most 80
  // columns ended by LF or CR LF that hold no other byte below 0x20. `line`
  // points at the line's first byte in the buffer, valid during the call; its
  // record is the `length` bytes padded with spaces, and the 80 bytes from
  // `line` on can be read whatever its length. Each line handed over counts
  // as read. Stops before the first line that is not plain, or when the data
  // ends, and next() then goes on with that line; returns false at once,
  // with the line counted as read, when `visit` returns false.
  template <typename Visit>
  bool take_plain_lines(Visit&& visit);

  // The next line whole, up to its 256th column: line() and line_length()
  // then tell it, the bytes after its length up to column 256 spaces.
  ReadOutcome next_line();

  // Hands the lines that follow, ended by LF or CR LF, to `visit(const char*
  // line, std::size_t length)`, one at a time and in order, as they stand in
  // the buffer: any line, long or holding control bytes, up to the first
  // 0x1A. `visit` answers kTaken to go on, kStop to stop after the line
  // (take_plain_long_lines then returns false), or kNotPlain to leave the
  // line to next_line(): a line that needs the rules (see
  // is_plain_long_line) must not be taken as it stands. Only the `length`
  // bytes from `line` on are the line's, though the 8 from `line` on can be
  // read whatever its length.
  enum class LineStep { kTaken, kStop, kNotPlain };
  template <typename Visit>
  bool take_plain_long_lines(Visit&& visit);

  // True when the line handed over is the line next_line() would give: at
  // most 256 columns and no byte below 0x20.
  static bool is_plain_long_line(const char* line, std::size_t length) {
    if (length > kLongLineWidth) return false;
    unsigned char least = 0xFF;
    for (std::size_t i = 0; i < length; ++i) {
      auto c = static_cast<unsigned char>(line[i]);
      least = c < least ? c : least;
    }
    return least >= 0x20;
  }

  // The first bytes still to be read, `size` of them or all there are when
  // fewer; reads ahead as needed and takes nothing.
  std::string_view peek(std::size_t size);

  // The 80 columns of the last record; column 1 is record()[0]. Valid until
  // the next call of next() or start().
  const char* record() const { return record_start_; }
  // The last line of next_line(), valid until the next call of a read.
  const char* line() const { return line_.data(); }
  std::size_t line_length() const { return line_length_; }
  const std::string& error() const { return error_; }

 private:
  static constexpr std::size_t kBufferSize = 128 * 1024;
  // Bytes kept ahead of position_ when the source has more: enough to tell a
  // whole line of 80 columns ended by CR LF.
  static constexpr std::size_t kLookahead = kRecordWidth + 2;
  // The same for a long line: its 256 columns and a CR LF.
  static constexpr std::size_t kLongLookahead = kLongLineWidth + 2;
  static constexpr std::uint64_t kSpaceBytes = 0x2020202020202020;
  static constexpr std::uint64_t kTopBits = 0x8080808080808080;

  // True when none of the 80 bytes at `bytes` is a control byte (below
  // 0x20): no line feed, tab, CR or 0x1A, so they are a record as they stand.
  // The rarer other control bytes, ordinary as they are, take the other
  // paths. The least byte of each of 16 columns over the 5 rows of 16 is a
  // few vector operations; those 16 are then tested as two numbers, since
  // only a byte below 0x20 sets its top bit in (w - 0x2020...) & ~w.
  static bool is_plain_record(const char* bytes) {
    std::array<unsigned char, 16> least;
    std::memcpy(least.data(), bytes, least.size());
    for (std::size_t row = 1; row < kRecordWidth / 16; ++row) {
      for (std::size_t j = 0; j < 16; ++j) {
        auto c = static_cast<unsigned char>(bytes[16 * row + j]);
        least[j] = c < least[j] ? c : least[j];
      }
    }
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, least.data(), sizeof low);
    std::memcpy(&high, least.data() + 8, sizeof high);
    std::uint64_t borrows = ((low - kSpaceBytes) & ~low) | ((high - kSpaceBytes) & ~high);
    return (borrows & kTopBits) == 0;
  }

  // The offset of the first byte below 0x20 among the 80 at `bytes`, or 80
  // when there is none. Eight bytes at a time: in w - 0x2020... the lowest
  // byte below 0x20 whose top bit is clear is the first to borrow, so its top
  // bit is set in (w - 0x2020...) & ~w; bytes above it may be flagged
  // wrongly, bytes below it never are.
  static std::size_t first_control_byte(const char* bytes) {
    for (std::size_t i = 0; i < kRecordWidth; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if constexpr (std::endian::native == std::endian::big) word = byte_swapped(word);
      std::uint64_t flagged = (word - kSpaceBytes) & ~word & kTopBits;
      if (flagged != 0) return i + static_cast<std::size_t>(std::countr_zero(flagged)) / 8;
    }
    return kRecordWidth;
  }

#if defined(__SSE2__)
  // The line feeds among the 64 bytes at `bytes`: bit i for byte i.
  static std::uint64_t line_feeds_of_block(const char* bytes) {
    const __m128i line_feed = _mm_set1_epi8('\n');
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i part = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
      const auto found =
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(part, line_feed)));
      mask |= std::uint64_t{found} << (16 * i);
    }
    return mask;
  }
#endif

  static std::uint64_t byte_swapped(std::uint64_t word) {
    std::uint64_t swapped = 0;
    for (std::size_t i = 0; i < 8; ++i) swapped = (swapped << 8) | ((word >> (8 * i)) & 0xFF);
    return swapped;
  }

  // Hands out the plain 80 columns at position_, with the line end that
  // follows them at once, if any. Needs kLookahead bytes.
  ReadOutcome take_plain_record() {
    const char* bytes = buffer_.data() + position_;
    record_start_ = bytes;
    position_ += kRecordWidth;
    in_line_ = true;
    if (bytes[kRecordWidth] == '\n') {
      position_ += 1;
      in_line_ = false;
    } else if (bytes[kRecordWidth] == '\r' && bytes[kRecordWidth + 1] == '\n') {
      position_ += 2;
      in_line_ = false;
    }
    return ReadOutcome::kRecord;
  }

  ReadOutcome next_otherwise();
  void top_up(std::size_t keep = kLookahead);
  bool next_slowly(ReadOutcome* outcome);
  ReadOutcome finish_record(std::size_t column);

  ByteSource* source_ = nullptr;
  // Past the kBufferSize bytes read into it, a word of slack: a line that
  // take_plain_long_lines() hands over can be read a word at a time from its
  // start, whatever its length.
  std::array<char, kBufferSize + 8> buffer_{};
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool source_done_ = false;  // no more bytes: the end, a 0x1A or a failed read
  bool failed_ = false;       // the source reported a failure
  // The last record was cut from a line that has not ended yet.
  bool in_line_ = false;
  // A record that had to be built: padded, or with tabs expanded. Past its
  // 80 columns, room for a padding of spaces copied in whole.
  std::array<char, 2 * kRecordWidth> record_{};
  // The last record: in record_, or in the buffer when its 80 columns stand
  // there as they are.
  const char* record_start_ = record_.data();
  // The last line of next_line(), padded with spaces past its length.
  std::array<char, kLongLineWidth + 8> line_{};
  std::size_t line_length_ = 0;
  std::string error_;
};

// The line ends are found 64 bytes at a time, as a mask of their places
// where the target has vector instructions for it, by memchr otherwise and
// in the last bytes before `limit`: either costs about as much per line
// wherever the line ends.
template <typename Visit>
bool RecordReader::take_plain_long_lines(Visit&& visit) {
  if (source_ == nullptr || in_line_) return true;
  for (;;) {
    if (end_ - position_ < kLongLookahead && !source_done_) top_up(kLongLookahead);
    const char* const start = buffer_.data();
    const char* const stop = start + end_;
    const char* line = start + position_;
    // A 0x1A ends the file: the lines before it only.
    const void* end_of_file = std::memchr(line, 0x1A, static_cast<std::size_t>(stop - line));
    const char* const limit = end_of_file != nullptr ? static_cast<const char*>(end_of_file) : stop;
    // Hands over the line that `line_feed` ends; false when the run ends
    // here, position_ then set.
    auto take = [&](const char* line_feed, bool* stopped) {
      std::size_t length = static_cast<std::size_t>(line_feed - line);
      if (length > 0 && line_feed[-1] == '\r') --length;
      const LineStep step = visit(line, length);
      if (step == LineStep::kNotPlain) {
        position_ = static_cast<std::size_t>(line - start);
        return false;
      }
      line = line_feed + 1;
      if (step == LineStep::kStop) {
        position_ = static_cast<std::size_t>(line - start);
        *stopped = true;
        return false;
      }
      return true;
    };
    bool stopped = false;
#if defined(__SSE2__)
    const char* searched = line;  // line feeds before it are in `mask` or taken
    const char* base = line;
    std::uint64_t mask = 0;
    for (;;) {
      while (mask == 0 && limit - searched >= 64) {
        base = searched;
        mask = line_feeds_of_block(searched);
        searched += 64;
      }
      if (mask == 0) break;
      const char* line_feed = base + std::countr_zero(mask);
      mask &= mask - 1;
      if (!take(line_feed, &stopped)) return !stopped;
    }
#endif
    for (;;) {
      const void* found = std::memchr(line, '\n', static_cast<std::size_t>(limit - line));
      if (found == nullptr) break;
      if (!take(static_cast<const char*>(found), &stopped)) return !stopped;
    }
    position_ = static_cast<std::size_t>(line - start);
    // A 0x1A, the end of the data, or a line longer than what is left in
    // the buffer: next_line() reads on.
    if (limit != stop || source_done_ || end_ - position_ >= kLongLookahead) return true;
  }
}

// The loop over the lines of the buffer is here, not in the .cpp file, so
// that `visit` is compiled into it: it runs for most lines of a file, and a
// call per line would cost as much as the rest of the loop.
template <typename Visit>
bool RecordReader::take_plain_lines(Visit&& visit) {
  // In the middle of a cut line the next bytes do not start a line.
  if (source_ == nullptr || in_line_) return true;
  for (;;) {
    if (end_ - position_ < kLookahead) {
      if (source_done_) return true;
      top_up();
      if (end_ - position_ < kLookahead) return true;
    }
    const char* const start = buffer_.data();
    const char* const last = start + (end_ - kLookahead);
    const char* line = start + position_;
    while (line <= last) {
      // The commonest line, 80 columns and a line feed, needs one test of
      // its 80 bytes. The line feed is looked at first: a shorter line is
      // then told by one byte, so that the jump to its path, which cannot be
      // foreseen, is settled early, and it skips the test of 80 bytes.
      std::size_t length = kRecordWidth;
      std::size_t step = kRecordWidth + 1;
      if (line[kRecordWidth] != '\n' || !is_plain_record(line)) {
        length = first_control_byte(line);
        if (line[length] == '\n') {
          step = length + 1;
        } else if (line[length] == '\r' && line[length + 1] == '\n') {
          step = length + 2;
        } else {
          position_ = static_cast<std::size_t>(line - start);
          return true;  // a tab, a lone CR, 0x1A, another control byte or a long line
        }
      }
      if (!visit(line, length)) {
        position_ = static_cast<std::size_t>(line - start) + step;
        return false;
      }
      line += step;
    }
    position_ = static_cast<std::size_t>(line - start);
  }
}

}  // namespace mbrgrid

#endif  // MBRGRID_SCAN_RECORD_READER_H_
