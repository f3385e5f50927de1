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
#ifndef MBRGRID_PLATFORM_RECORD_READER_H_
#define MBRGRID_PLATFORM_RECORD_READER_H_

#include <array>
#include <cstddef>
#include <string>

#include "platform/byte_source.h"

namespace mbrgrid {

inline constexpr std::size_t kRecordWidth = 80;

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

  // The 80 columns of the last record; column 1 is record()[0]. Valid until
  // the next call of next() or start().
  const char* record() const { return record_start_; }
  const std::string& error() const { return error_; }

 private:
  static constexpr std::size_t kBufferSize = 128 * 1024;
  // Bytes kept ahead of position_ when the source has more: enough to tell a
  // whole line of 80 columns ended by CR LF.
  static constexpr std::size_t kLookahead = kRecordWidth + 2;

  // True when none of the 80 bytes at `bytes` is a control byte (below
  // 0x20): no line feed, tab, CR or 0x1A, so they are a record as they stand.
  // The rarer other control bytes, ordinary as they are, take the other
  // paths. A minimum over a fixed length becomes a few vector operations.
  static bool is_plain_record(const char* bytes) {
    unsigned char lowest = 0xFF;
    for (std::size_t i = 0; i < kRecordWidth; ++i) {
      auto c = static_cast<unsigned char>(bytes[i]);
      lowest = c < lowest ? c : lowest;
    }
    return lowest >= 0x20;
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
  void top_up();
  bool next_slowly(ReadOutcome* outcome);
  ReadOutcome finish_record(std::size_t column);

  ByteSource* source_ = nullptr;
  std::array<char, kBufferSize> buffer_{};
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
  std::string error_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_RECORD_READER_H_
