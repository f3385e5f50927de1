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
//
// The reader streams through a fixed buffer: its memory does not depend on the
// size of a file or of a line.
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

  ReadOutcome next();

  // The 80 columns of the last record; column 1 is record()[0].
  const char* record() const { return record_.data(); }
  const std::string& error() const { return error_; }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  ByteSource* source_ = nullptr;
  std::array<char, kBufferSize> buffer_{};
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool source_done_ = false;
  std::array<char, kRecordWidth> record_{};
  std::string error_;
  // Implementation state for a line that spans several records or reads.
  std::size_t line_column_ = 0;
  bool in_line_ = false;
};

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_RECORD_READER_H_
