/*
 * Checks that RecordReader cuts bytes into 80-column records by its line rules, however the source
 * splits them. The read_all helpers start a reader, drain it and keep a copy of each record
 * together with the outcome that ended the loop. Most tests compare those copies with padded
 * literals; the random test compares them with reference_records, which works on the whole text at
 * once. Failing reads, a reader started again and a line far larger than the buffer have tests of
 * their own.
 */
#include "platform/record_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace mbrgrid {
namespace {

// resize would also cut a longer text, so callers pass at most 80 columns.
std::string padded(std::string_view text) {
  std::string record(text);
  record.resize(kRecordWidth, ' ');
  return record;
}

struct Outcome {
  std::vector<std::string> records;
  // What ended the reading: kEnd or kError once read_all returns, since its loop goes on while
  // records come.
  ReadOutcome last = ReadOutcome::kRecord;
};

Outcome read_all(RecordReader& reader, ByteSource& source) {
  Outcome outcome;
  reader.start(source);
  for (;;) {
    outcome.last = reader.next();
    if (outcome.last != ReadOutcome::kRecord) return outcome;
    // record() is valid only until the next call of next(), so the columns are copied, with an
    // explicit length because a record may hold NUL bytes and has no terminator.
    outcome.records.emplace_back(reader.record(), kRecordWidth);
  }
}

Outcome read_all(std::string_view bytes, std::size_t chunk) {
  // On the heap because the reader holds its 128 KiB buffer inside itself.
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource source(bytes, chunk);
  return read_all(*reader, source);
}

// The reader's rules written the plain way, over the whole file at once.
std::vector<std::string> reference_records(std::string_view bytes) {
  // Without a 0x1A, find gives npos and substr keeps everything.
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> records;
  std::string line;
  auto end_line = [&] {
    // The loop below runs zero times for an empty line, so its record of spaces is pushed here. A
    // line of 160 columns gives i = 0 and 80, and no empty third record.
    if (line.empty()) records.push_back(padded(""));
    for (std::size_t i = 0; i < line.size(); i += kRecordWidth) {
      records.push_back(padded(line.substr(i, kRecordWidth)));
    }
    line.clear();
  };
  for (char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n') {
      end_line();
    } else if (c == '\t') {
      // Fills up to the next multiple of 8: after "AB" 6 spaces, after 8 columns 8 more, after 79
      // columns just one. The line is still uncut here, so stops count from its start.
      line.append(8 - line.size() % 8, ' ');
    } else {
      line.push_back(c);
    }
  }
  // An empty line here means that nothing but CRs, if anything, followed the last line feed, which
  // makes no record.
  if (!line.empty()) end_line();
  return records;
}

std::string repeat(char c, std::size_t count) {
  return std::string(count, c);
}

TEST(RecordReaderTest, FollowsTheLineRules) {
  const std::string a80 = repeat('A', 80);
  const std::string b80 = repeat('B', 80);
  struct Case {
    const char* rule;
    // A std::string rather than a C string, so that an input with NUL bytes keeps its full length.
    std::string input;
    std::vector<std::string> records;  // each padded to 80 columns
  } cases[] = {
      {"line feed ends a line", "ABC\nDEF\n", {"ABC", "DEF"}},
      {"last line without line feed", "ABC\nDEF", {"ABC", "DEF"}},
      {"empty line is one record of spaces", "ABC\n\nDEF\n", {"ABC", "", "DEF"}},
      {"only a line feed", "\n", {""}},
      {"empty file", "", {}},
      {"CR dropped anywhere", "A\rB\r\nC\r\r\n\r\n", {"AB", "C", ""}},
      {"CR after the last line feed makes no line", "ABC\n\r", {"ABC"}},
      {"0x1A ends the file", "ABC\nDEF\x1AGHI\nJKL\n", {"ABC", "DEF"}},
      {"0x1A at the start of a line",
       "ABC\n\x1A"
       "DEF\n",
       {"ABC"}},
      {"NUL and high bytes are ordinary",
       std::string("A\0B\xFF\x01\n", 6),
       {std::string("A\0B\xFF\x01", 5)}},
      {"80 columns holding NUL and other control bytes",
       std::string(40, 'A') + std::string("\0\x01\x1B\x7F", 4) + std::string(36, 'B') + "\nC\n",
       {std::string(40, 'A') + std::string("\0\x01\x1B\x7F", 4) + std::string(36, 'B'), "C"}},
      {"NUL bytes without a line end",
       std::string(100, '\0'),
       {std::string(80, '\0'), std::string(20, '\0')}},
      {"tab to column 9", "\tCOPY ABC.\n", {"        COPY ABC."}},
      {"tab after text to the next stop", "AB\tC\n", {"AB      C"}},
      {"tab on a stop moves a whole stop", "ABCDEFGH\tI\n", {"ABCDEFGH        I"}},
      {"tab in column 80 fills that column only",
       repeat('A', 79) + "\tB\n",
       {repeat('A', 79), "B"}},
      {"tab right after a cut counts from the line start", a80 + "\tB\n", {a80, "        B"}},
      {"tab ending the line at 80 columns", repeat('A', 76) + "\t\n", {repeat('A', 76)}},
      {"line of 81 columns", a80 + "B\n", {a80, "B"}},
      {"line of exactly 80 columns", a80 + "\n", {a80}},
      {"line of exactly 160 columns", a80 + b80 + "\n", {a80, b80}},
      {"80 columns with CR LF", a80 + "\r\nX\n", {a80, "X"}},
      {"80 columns with CRs before the line feed", a80 + "\r\r\nX\n", {a80, "X"}},
      {"80 columns without line feed at the end", a80, {a80}},
      {"80 columns then 0x1A", a80 + "\x1A", {a80}},
      {"80 columns then an empty line", a80 + "\n\n", {a80, ""}},
  };
  for (const Case& c : cases) {
    // The large chunk exceeds every input; chunks of 3 bytes split lines, and pairs such as CR LF,
    // between reads.
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{3}}) {
      Outcome outcome = read_all(c.input, chunk);
      std::vector<std::string> expected;
      for (const std::string& record : c.records) expected.push_back(padded(record));
      EXPECT_EQ(outcome.records, expected) << c.rule << ", chunk " << chunk;
      EXPECT_EQ(outcome.last, ReadOutcome::kEnd) << c.rule;
    }
  }
}

TEST(RecordReaderTest, KeepsGivingEndAfterTheEnd) {
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource source("ABC");
  reader->start(source);
  EXPECT_EQ(reader->next(), ReadOutcome::kRecord);
  EXPECT_EQ(reader->next(), ReadOutcome::kEnd);
  EXPECT_EQ(reader->next(), ReadOutcome::kEnd);
}

TEST(RecordReaderTest, StartsAfreshOnEachFile) {
  auto reader = std::make_unique<RecordReader>();
  const std::string unfinished = repeat('A', 100);  // ends in the middle of a line
  MemoryByteSource first(unfinished);
  reader->start(first);
  ASSERT_EQ(reader->next(), ReadOutcome::kRecord);
  MemoryByteSource second("\nB\n");
  // After one record, 20 columns of the first file are unread and its line is still open. Were
  // that state kept, they would show up here, or the leading line feed would close the old line
  // instead of giving an empty record.
  Outcome outcome = read_all(*reader, second);
  EXPECT_EQ(outcome.records, (std::vector<std::string>{padded(""), padded("B")}));
}

TEST(RecordReaderTest, FailedReadDeliversWhatWasReadThenError) {
  struct Case {
    const char* what;
    // Bytes delivered before the read fails: 6 of "ABC\nDEF\n" leave "DE" as a last record, while
    // 4 stop right after a line feed and leave none.
    std::size_t fail_after;
    std::vector<std::string> records;
  } cases[] = {
      {"failure inside a line", 6, {"ABC", "DE"}},
      {"failure at a line end", 4, {"ABC"}},
      {"failure before any byte", 0, {}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{2}}) {
      auto reader = std::make_unique<RecordReader>();
      MemoryByteSource source("ABC\nDEF\n", chunk);
      source.fail_after(c.fail_after);
      Outcome outcome = read_all(*reader, source);
      std::vector<std::string> expected;
      for (const std::string& record : c.records) expected.push_back(padded(record));
      EXPECT_EQ(outcome.records, expected) << c.what;
      EXPECT_EQ(outcome.last, ReadOutcome::kError) << c.what;
      EXPECT_EQ(reader->error(), "Input/output error") << c.what;
      // The error is repeated, not turned into kEnd, until the next start().
      EXPECT_EQ(reader->next(), ReadOutcome::kError) << c.what;
    }
  }
}

TEST(RecordReaderTest, FailureReadingAheadPastAnEndOfFileByteIsNoError) {
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource source(
      "ABC\x1A"
      "DEF\n");
  // The failure comes after "DE", beyond the 0x1A that has already ended the file, so it must not
  // reach the caller.
  source.fail_after(6);
  Outcome outcome = read_all(*reader, source);
  EXPECT_EQ(outcome.records, std::vector<std::string>{padded("ABC")});
  EXPECT_EQ(outcome.last, ReadOutcome::kEnd);
}

// Hands out `size` bytes of 'A' without a line end, none of them held.
class EndlessLine : public ByteSource {
 public:
  explicit EndlessLine(std::size_t size) : left_(size) {}
  // Once left_ is 0 the count is 0 too, which tells the reader that the source has ended.
  long read(char* buffer, std::size_t capacity, std::string*) override {
    std::size_t count = capacity < left_ ? capacity : left_;
    std::memset(buffer, 'A', count);
    left_ -= count;
    return static_cast<long>(count);
  }

 private:
  std::size_t left_;
};

TEST(RecordReaderTest, LineWithoutEndIsReadRecordByRecord) {
  auto reader = std::make_unique<RecordReader>();
  // Gives 1,000,000 full records and one of 5 columns, from a line much too long for the reader's
  // buffer.
  constexpr std::size_t kSize = 80 * 1000 * 1000 + 5;
  EndlessLine source(kSize);
  reader->start(source);
  std::size_t records = 0;
  const std::string full = repeat('A', 80);
  std::string last;
  while (reader->next() == ReadOutcome::kRecord) {
    ++records;
    last.assign(reader->record(), kRecordWidth);
    if (records < kSize / 80) {
      ASSERT_EQ(last, full);
    }
  }
  EXPECT_EQ(records, kSize / 80 + 1);
  EXPECT_EQ(last, padded("AAAAA"));
}

// Random files over the bytes the rules care about, read through chunks of
// every size, must give exactly what the plain rules give.
TEST(RecordReaderTest, AgreesWithThePlainRulesOnRandomFiles) {
  // A fixed seed gives the same files on every run, so the round number in a failure message
  // identifies the file.
  std::mt19937 random(2024);
  const char alphabet[] = {'A', 'B', ' ', '.', '\t', '\r', '\n', '\0', '\xFF'};
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    std::size_t lines = random() % 8;
    for (std::size_t i = 0; i < lines; ++i) {
      // About two lines in three get 70 to 83 bytes, on either side of the cut at 80; the others
      // get 0 to 249.
      std::size_t length = random() % 3 == 0 ? random() % 250 : 70 + random() % 14;
      for (std::size_t j = 0; j < length; ++j) {
        // Mostly letters, so that many lines are plain.
        bytes.push_back(random() % 4 == 0 ? alphabet[random() % sizeof alphabet] : 'A');
      }
      if (random() % 5 == 0) bytes.append(1 + random() % 3, '\r');
      // The last line lacks its line feed about half the time.
      if (i + 1 < lines || random() % 2 == 0) bytes.push_back('\n');
    }
    // The + 1 lets the 0x1A stand at the very end, and keeps the modulus above zero for an empty
    // file.
    if (random() % 20 == 0) bytes.insert(random() % (bytes.size() + 1), 1, '\x1A');
    std::size_t chunk = random() % 2 == 0 ? 1 + random() % 100 : std::size_t{1} << 20;
    Outcome outcome = read_all(bytes, chunk);
    ASSERT_EQ(outcome.records, reference_records(bytes))
        << "round " << round << ", chunk " << chunk;
    ASSERT_EQ(outcome.last, ReadOutcome::kEnd);
  }
}

}  // namespace
}  // namespace mbrgrid
