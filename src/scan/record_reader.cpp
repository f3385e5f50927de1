#include "scan/record_reader.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace mbrgrid {

namespace {

constexpr char kEndOfFileByte = 0x1A;
constexpr std::size_t kTabWidth = 8;
static_assert(kRecordWidth % kTabWidth == 0, "a tab must never cross the cut between records");

constexpr std::array<char, kRecordWidth> kSpaces = [] {
  std::array<char, kRecordWidth> spaces{};
  spaces.fill(' ');
  return spaces;
}();

// True when the 80 bytes at `bytes` hold a line feed, tab, CR or 0x1A: the
// exact test, for records that hold other control bytes (NUL, say), which
// are ordinary. A byte equals x when c ^ x is 0; the minimum of those over a
// fixed length becomes vector operations, where == would not.
bool holds_line_end_or_special(const char* bytes) {
  constexpr auto kTab = static_cast<unsigned char>('\t');
  constexpr auto kLineFeed = static_cast<unsigned char>('\n');
  constexpr auto kCarriageReturn = static_cast<unsigned char>('\r');
  constexpr auto kEndOfFile = static_cast<unsigned char>(kEndOfFileByte);
  unsigned char lowest = 0xFF;
  for (std::size_t i = 0; i < kRecordWidth; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    unsigned char a = c ^ kTab;
    unsigned char b = c ^ kLineFeed;
    unsigned char d = c ^ kCarriageReturn;
    unsigned char e = c ^ kEndOfFile;
    unsigned char ab = a < b ? a : b;
    unsigned char de = d < e ? d : e;
    unsigned char least = ab < de ? ab : de;
    lowest = least < lowest ? least : lowest;
  }
  return lowest == 0;
}

}  // namespace

void RecordReader::start(ByteSource& source) {
  source_ = &source;
  position_ = 0;
  end_ = 0;
  source_done_ = false;
  failed_ = false;
  in_line_ = false;
  record_.fill(' ');
  record_start_ = record_.data();
  line_length_ = 0;
  error_.clear();
}

// Keeps at least kLookahead bytes ahead unless the source has no more, so the
// fast paths can always see a whole short line.
void RecordReader::top_up(std::size_t keep) {
  std::size_t available = end_ - position_;
  std::memmove(buffer_.data(), buffer_.data() + position_, available);
  position_ = 0;
  end_ = available;
  while (end_ < keep && !source_done_) {
    long count = source_->read(buffer_.data() + end_, kBufferSize - end_, &error_);
    if (count > 0) {
      end_ += static_cast<std::size_t>(count);
    } else {
      source_done_ = true;
      failed_ = count < 0;
    }
  }
}

std::string_view RecordReader::peek(std::size_t size) {
  if (source_ == nullptr) return {};
  if (end_ - position_ < size && !source_done_) top_up(size);
  std::size_t available = end_ - position_;
  return std::string_view(buffer_.data() + position_, available < size ? available : size);
}

ReadOutcome RecordReader::next_line() {
  if (source_ == nullptr) return ReadOutcome::kEnd;
  std::size_t column = 0;
  // After a record cut from this line, its rest is a line of its own.
  bool started = in_line_;
  bool any_byte = false;
  in_line_ = false;
  auto finish = [&] {
    line_length_ = column < kLongLineWidth ? column : kLongLineWidth;
    std::memset(line_.data() + line_length_, ' ', line_.size() - line_length_);
    return ReadOutcome::kRecord;
  };
  bool any = started;
  for (;;) {
    if (position_ == end_) {
      if (!source_done_) top_up();
      if (position_ == end_) {
        if (any) return finish();
        line_length_ = 0;
        return failed_ ? ReadOutcome::kError : ReadOutcome::kEnd;
      }
    }
    char c = buffer_[position_++];
    if (c == '\n' && started && !any_byte) {
      // The line end of a line handed out whole as records: no line is due.
      started = false;
      any = false;
      continue;
    }
    if (c == '\r') continue;
    any = true;
    any_byte = true;
    switch (c) {
      case '\n':
        return finish();
      case kEndOfFileByte:
        position_ = end_;
        source_done_ = true;
        failed_ = false;
        any = column > 0 || started;
        continue;
      case '\t': {
        std::size_t stop = (column / kTabWidth + 1) * kTabWidth;
        for (std::size_t i = column; i < stop && i < kLongLineWidth; ++i) line_[i] = ' ';
        column = stop;
        break;
      }
      default:
        if (column < kLongLineWidth) line_[column] = c;
        ++column;
        break;
    }
  }
}

ReadOutcome RecordReader::next_otherwise() {
  if (source_ == nullptr) return ReadOutcome::kEnd;
  for (;;) {
    if (end_ - position_ < kLookahead && !source_done_) top_up();
    if (end_ - position_ >= kLookahead) {
      const char* bytes = buffer_.data() + position_;
      std::size_t content = first_control_byte(bytes);
      if (content == kRecordWidth) return take_plain_record();
      // A line shorter than 80 columns, plain up to its line end: copied
      // with its padding in two moves of fixed length, which the compiler
      // makes a few vector stores.
      std::size_t length = 0;
      if (bytes[content] == '\n') {
        length = content + 1;
      } else if (bytes[content] == '\r' && bytes[content + 1] == '\n') {
        length = content + 2;
      }
      if (length != 0) {
        position_ += length;
        if (content == 0 && in_line_) {
          // The line end of a line already cut at exactly 80 columns.
          in_line_ = false;
          continue;
        }
        in_line_ = false;
        std::memcpy(record_.data(), bytes, kRecordWidth);
        std::memcpy(record_.data() + content, kSpaces.data(), kRecordWidth);
        record_start_ = record_.data();
        return ReadOutcome::kRecord;
      }
      // Other control bytes are ordinary: 80 columns as they stand.
      if (!holds_line_end_or_special(bytes)) return take_plain_record();
    }
    ReadOutcome outcome;
    if (next_slowly(&outcome)) return outcome;
  }
}

ReadOutcome RecordReader::finish_record(std::size_t column) {
  std::memset(record_.data() + column, ' ', kRecordWidth - column);
  record_start_ = record_.data();
  return ReadOutcome::kRecord;
}

// Builds one record byte by byte, for lines with tabs, CRs or 0x1A and for
// the end of the data. Returns false when it only finished a line that had
// already been handed out whole, so no record is due.
bool RecordReader::next_slowly(ReadOutcome* outcome) {
  std::size_t column = 0;
  for (;;) {
    if (position_ == end_) {
      if (!source_done_) top_up();
      if (position_ == end_) {
        // No more bytes: a last line without a line feed is still a line.
        in_line_ = false;
        if (column > 0) {
          *outcome = finish_record(column);
        } else {
          *outcome = failed_ ? ReadOutcome::kError : ReadOutcome::kEnd;
        }
        return true;
      }
    }
    char c = buffer_[position_++];
    switch (c) {
      case '\n':
        if (column == 0 && in_line_) {
          in_line_ = false;
          return false;
        }
        in_line_ = false;
        *outcome = finish_record(column);
        return true;
      case '\r':
        continue;
      case kEndOfFileByte:
        // The file ends here; a failure reading ahead past it does not count.
        position_ = end_;
        source_done_ = true;
        failed_ = false;
        continue;
      case '\t': {
        std::size_t stop = (column / kTabWidth + 1) * kTabWidth;
        std::memset(record_.data() + column, ' ', stop - column);
        column = stop;
        break;
      }
      default:
        record_[column++] = c;
        break;
    }
    if (column == kRecordWidth) {
      in_line_ = true;
      *outcome = finish_record(column);
      return true;
    }
  }
}

}  // namespace mbrgrid
