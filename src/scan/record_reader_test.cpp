#include "scan/record_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/memory_byte_source.h"
#include "support/plain_records.h"

namespace mbrgrid {
namespace {

struct Outcome {
  std::vector<std::string> records;
  ReadOutcome last = ReadOutcome::kRecord;
};

Outcome read_all(RecordReader& reader, ByteSource& source) {
  Outcome outcome;
  reader.start(source);
  for (;;) {
    outcome.last = reader.next();
    if (outcome.last != ReadOutcome::kRecord) return outcome;
    outcome.records.emplace_back(reader.record(), kRecordWidth);
  }
}

Outcome read_all(std::string_view bytes, std::size_t chunk) {
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource source(bytes, chunk);
  return read_all(*reader, source);
}

// Reads as the scanner does: the plain lines that follow through
// take_plain_lines, then one record through next(), and so on. With `stops`,
// the visit asks now and then to stop, and the reading goes on all the same.
struct RunOutcome {
  Outcome outcome;
  std::vector<bool> plain;  // for each record, whether it came as a plain line
  bool lines_plain = true;  // every plain line had at most 80 bytes, none below 0x20
};

RunOutcome read_in_runs(RecordReader& reader, ByteSource& source, std::mt19937* stops = nullptr) {
  RunOutcome run;
  reader.start(source);
  for (;;) {
    reader.take_plain_lines([&](const char* line, std::size_t length) {
      if (length > kRecordWidth) {
        run.lines_plain = false;
        length = kRecordWidth;
      }
      std::string_view text(line, length);
      for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) run.lines_plain = false;
      }
      run.outcome.records.push_back(padded(text));
      run.plain.push_back(true);
      return stops == nullptr || (*stops)() % 16 != 0;
    });
    run.outcome.last = reader.next();
    if (run.outcome.last != ReadOutcome::kRecord) return run;
    run.outcome.records.emplace_back(reader.record(), kRecordWidth);
    run.plain.push_back(false);
  }
}

RunOutcome read_in_runs(std::string_view bytes, std::size_t chunk, std::mt19937* stops = nullptr) {
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource source(bytes, chunk);
  return read_in_runs(*reader, source, stops);
}

std::string repeat(char c, std::size_t count) {
  return std::string(count, c);
}

TEST(RecordReaderTest, FollowsTheLineRules) {
  const std::string a80 = repeat('A', 80);
  const std::string b80 = repeat('B', 80);
  struct Case {
    const char* rule;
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
  // Lines of 80 columns after each case, so that the case is read where a
  // run of plain lines can take it, not only in the last 81 bytes.
  const std::string filler = repeat('F', 80) + "\n" + repeat('F', 80) + "\n";
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{3}}) {
      Outcome outcome = read_all(c.input, chunk);
      std::vector<std::string> expected;
      for (const std::string& record : c.records) expected.push_back(padded(record));
      EXPECT_EQ(outcome.records, expected) << c.rule << ", chunk " << chunk;
      EXPECT_EQ(outcome.last, ReadOutcome::kEnd) << c.rule;
      for (const std::string& input : {c.input, c.input + filler}) {
        RunOutcome run = read_in_runs(input, chunk);
        std::vector<std::string> all = expected;
        if (input.size() > c.input.size()) all.insert(all.end(), 2, filler.substr(0, 80));
        // A case without its last line feed runs into the filler.
        if (input.size() > c.input.size() && reference_records(input) != all) continue;
        EXPECT_EQ(run.outcome.records, all) << c.rule << ", in runs, chunk " << chunk;
        EXPECT_EQ(run.outcome.last, ReadOutcome::kEnd) << c.rule;
        EXPECT_TRUE(run.lines_plain) << c.rule;
      }
    }
  }
}

// Which lines take_plain_lines hands over: every line of at most 80 columns
// ended by LF or CR LF without another control byte, up to the last 81
// bytes of the data, which next() reads; next() takes each other line.
TEST(RecordReaderTest, PlainLinesComeInRunsUpToALineThatIsNot) {
  const std::string f80 = repeat('F', 80);
  const std::string tail = f80 + "\n" + f80 + "\n" + f80 + "\n";
  struct Case {
    const char* what;
    std::string input;
    const char* how;  // P: a plain line, N: a record from next(), for each record
  } cases[] = {
      {"plain lines", "ABC\n\nDEF\n", "PPP"},
      {"CR LF line ends", "ABC\r\n" + f80 + "\r\nD\r\n", "PPP"},
      {"a tab", "ABC\n\tX\nDEF\n", "PNP"},
      {"a CR inside", "ABC\nA\rB\nDEF\n", "PNP"},
      {"CRs before the line feed", "ABC\nAB\r\r\nDEF\n", "PNP"},
      {"a NUL byte", std::string("ABC\nA\0B\nDEF\n", 12), "PNP"},
      {"a line of 81 columns", "ABC\n" + f80 + "G\nDEF\n", "PNNP"},
      {"a line of 80 columns then a tab", "ABC\n" + f80 + "\tG\nDEF\n", "PNNP"},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{7}}) {
      RunOutcome run = read_in_runs(c.input + tail, chunk);
      std::string how;
      for (bool plain : run.plain) how += plain ? 'P' : 'N';
      // The tail: two plain lines, then the last, inside the last 81 bytes.
      EXPECT_EQ(how, std::string(c.how) + "PPN") << c.what << ", chunk " << chunk;
      EXPECT_EQ(run.outcome.records, reference_records(c.input + tail)) << c.what;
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
  Outcome outcome = read_all(*reader, second);
  EXPECT_EQ(outcome.records, (std::vector<std::string>{padded(""), padded("B")}));
}

TEST(RecordReaderTest, FailedReadDeliversWhatWasReadThenError) {
  struct Case {
    const char* what;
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
      EXPECT_EQ(reader->next(), ReadOutcome::kError) << c.what;
      // Read in runs of plain lines, after three of them that the runs
      // take: the same records, the same failure.
      const std::string plain = repeat('F', 80) + "\n";
      const std::string longer = plain + plain + plain + "ABC\nDEF\n" + repeat('G', 200);
      MemoryByteSource again(longer, chunk);
      again.fail_after(3 * plain.size() + c.fail_after);
      RunOutcome run = read_in_runs(*reader, again);
      expected.insert(expected.begin(), 3, repeat('F', 80));
      EXPECT_EQ(run.outcome.records, expected) << c.what << ", in runs";
      EXPECT_EQ(run.outcome.last, ReadOutcome::kError) << c.what << ", in runs";
      EXPECT_TRUE(run.plain.at(0)) << c.what;
    }
  }
}

TEST(RecordReaderTest, FailureReadingAheadPastAnEndOfFileByteIsNoError) {
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource source(
      "ABC\x1A"
      "DEF\n");
  source.fail_after(6);
  Outcome outcome = read_all(*reader, source);
  EXPECT_EQ(outcome.records, std::vector<std::string>{padded("ABC")});
  EXPECT_EQ(outcome.last, ReadOutcome::kEnd);
}

// Hands out `size` bytes of 'A' without a line end, none of them held.
class EndlessLine : public ByteSource {
 public:
  explicit EndlessLine(std::size_t size) : left_(size) {}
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
  std::mt19937 random(2024);
  const char alphabet[] = {'A', 'B', ' ', '.', '\t', '\r', '\n', '\0', '\xFF'};
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    std::size_t lines = random() % 8;
    for (std::size_t i = 0; i < lines; ++i) {
      std::size_t length = random() % 3 == 0 ? random() % 250 : 70 + random() % 14;
      for (std::size_t j = 0; j < length; ++j) {
        // Mostly letters, so that many lines are plain.
        bytes.push_back(random() % 4 == 0 ? alphabet[random() % sizeof alphabet] : 'A');
      }
      if (random() % 5 == 0) bytes.append(1 + random() % 3, '\r');
      if (i + 1 < lines || random() % 2 == 0) bytes.push_back('\n');
    }
    if (random() % 20 == 0) bytes.insert(random() % (bytes.size() + 1), 1, '\x1A');
    std::size_t chunk = random() % 2 == 0 ? 1 + random() % 100 : std::size_t{1} << 20;
    Outcome outcome = read_all(bytes, chunk);
    ASSERT_EQ(outcome.records, reference_records(bytes))
        << "round " << round << ", chunk " << chunk;
    ASSERT_EQ(outcome.last, ReadOutcome::kEnd);
    RunOutcome run = read_in_runs(bytes, chunk, &random);
    ASSERT_EQ(run.outcome.records, outcome.records) << "round " << round << ", in runs";
    ASSERT_EQ(run.outcome.last, ReadOutcome::kEnd);
    ASSERT_TRUE(run.lines_plain);
  }
}

// Files larger than the reader's buffer, mostly of plain lines, with every
// kind of line that is not plain among them, read in runs of plain lines
// that stop now and then: lines straddle reads of every size and the refills
// of the buffer, and every run must end exactly where the plain rules say.
TEST(RecordReaderTest, RunsOfPlainLinesAgreeWithThePlainRulesOnLargeFiles) {
  std::mt19937 random(77);
  std::size_t records = 0;
  std::size_t plain = 0;
  for (int round = 0; round < 24; ++round) {
    std::string bytes;
    while (bytes.size() < 300 * 1000) {
      unsigned kind = random() % 100;
      std::size_t length = kind < 60 ? 80 : kind < 90 ? random() % 80 : random() % 250;
      std::string line(length, 'A');
      for (char& c : line) c = static_cast<char>(' ' + random() % 95);
      if (kind >= 93 && length > 0) {
        const char specials[] = {'\t', '\r', '\0', '\x01', '\x1B'};
        line[random() % length] = specials[random() % sizeof specials];
      }
      if (random() % 8 == 0) line += '\r';
      bytes += line;
      bytes += '\n';
    }
    if (round % 6 == 5) bytes.insert(bytes.size() - random() % 50000, 1, '\x1A');
    if (round % 4 == 3) bytes.pop_back();  // no line feed at the end
    const std::size_t chunks[] = {1 + random() % 300, 4096 + random() % 3, std::size_t{1} << 20};
    std::size_t chunk = chunks[round % 3];
    RunOutcome run = read_in_runs(bytes, chunk, &random);
    std::vector<std::string> expected = reference_records(bytes);
    ASSERT_EQ(run.outcome.records.size(), expected.size()) << "round " << round;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(run.outcome.records[i], expected[i]) << "round " << round << ", record " << i;
    }
    ASSERT_EQ(run.outcome.last, ReadOutcome::kEnd);
    ASSERT_TRUE(run.lines_plain) << "round " << round;
    records += expected.size();
    for (bool p : run.plain) plain += p;
  }
  // Most lines are plain, and so must most records have come.
  EXPECT_GT(plain, records * 7 / 10);
}

}  // namespace
}  // namespace mbrgrid

namespace mbrgrid {
namespace {

// The lines of variable and free form the plain way: the bytes cut at line
// feeds, CRs dropped, tabs expanded, each line cut to 256 columns; a last
// line without a line feed is a line when it holds a byte other than CR.
std::vector<std::string> reference_long_lines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> result;
  std::string line;
  bool any = false;
  for (char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n') {
      result.push_back(line.substr(0, kLongLineWidth));
      line.clear();
      any = false;
      continue;
    }
    any = true;
    if (c == '\t') {
      line.append(8 - line.size() % 8, ' ');
    } else {
      line.push_back(c);
    }
  }
  if (any) result.push_back(line.substr(0, kLongLineWidth));
  return result;
}

// Reads every line as the free-form scan does: the plain lines through
// take_plain_long_lines, then one line through next_line(), and so on.
std::vector<std::string> read_long_lines(std::string_view bytes, std::size_t chunk,
                                         ReadOutcome* last = nullptr) {
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource source(bytes, chunk);
  reader->start(source);
  std::vector<std::string> lines;
  for (;;) {
    reader->take_plain_long_lines([&](const char* line, std::size_t length) {
      if (!RecordReader::is_plain_long_line(line, length)) return RecordReader::LineStep::kNotPlain;
      lines.emplace_back(line, length);
      return RecordReader::LineStep::kTaken;
    });
    ReadOutcome outcome = reader->next_line();
    if (outcome != ReadOutcome::kRecord) {
      if (last != nullptr) *last = outcome;
      return lines;
    }
    lines.emplace_back(reader->line(), reader->line_length());
    // Past its length the line is spaces up to column 256.
    EXPECT_EQ(
        std::string(reader->line() + reader->line_length(), kLongLineWidth - reader->line_length()),
        std::string(kLongLineWidth - reader->line_length(), ' '));
  }
}

TEST(LongLineTest, FollowsTheLineRulesWithoutCuttingAt80) {
  const std::string long_line(300, 'L');
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"nothing", "", {}},
      {"short lines", "AB\nC\n", {"AB", "C"}},
      {"an empty line", "\n\n", {"", ""}},
      {"a line of 200 columns", std::string(200, 'x') + "\n", {std::string(200, 'x')}},
      {"a line of 300 columns cut to 256", long_line + "\nB\n", {long_line.substr(0, 256), "B"}},
      {"CR LF", "A\r\nB\r\n", {"A", "B"}},
      {"a tab", "\tA\n", {"        A"}},
      {"no last line end", "A\nB", {"A", "B"}},
      {"0x1A ends the file", "A\nB\x1A\nC\n", {"A", "B"}},
      {"0x1A at a line start",
       "A\n\x1A"
       "B\n",
       {"A"}},
      {"a lone CR at the end", "A\n\r", {"A"}},
      {"a NUL byte is ordinary", std::string("A\0B\n", 4), {std::string("A\0B", 3)}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}, std::size_t{7}}) {
      EXPECT_EQ(read_long_lines(c.bytes, chunk), c.lines) << c.what << ", chunk " << chunk;
    }
  }
}

// After a record cut from a longer line, the rest of that line is a line;
// a line of exactly 80 columns leaves no empty rest.
TEST(LongLineTest, TakesTheRestOfALineCutIntoRecords) {
  const std::string bytes = std::string(100, 'A') + "\n" + std::string(80, 'B') + "\nC\n";
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource source(bytes);
  reader->start(source);
  ASSERT_EQ(reader->next(), ReadOutcome::kRecord);
  ASSERT_EQ(reader->next_line(), ReadOutcome::kRecord);
  EXPECT_EQ(std::string(reader->line(), reader->line_length()), std::string(20, 'A'));
  ASSERT_EQ(reader->next(), ReadOutcome::kRecord);
  EXPECT_EQ(std::string(reader->record(), kRecordWidth), std::string(80, 'B'));
  ASSERT_EQ(reader->next_line(), ReadOutcome::kRecord);
  EXPECT_EQ(std::string(reader->line(), reader->line_length()), "C");
  EXPECT_EQ(reader->next_line(), ReadOutcome::kEnd);
}

TEST(LongLineTest, PeekTakesNothing) {
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource source("AB\nCD\n", 1);
  reader->start(source);
  EXPECT_EQ(reader->peek(4), "AB\nC");
  EXPECT_EQ(reader->peek(100), "AB\nCD\n");
  ASSERT_EQ(reader->next_line(), ReadOutcome::kRecord);
  EXPECT_EQ(std::string(reader->line(), reader->line_length()), "AB");
}

TEST(LongLineTest, AFailedReadEndsTheLinesWithAnError) {
  auto reader = std::make_unique<RecordReader>();
  MemoryByteSource source("AB\nCD", 2);
  source.fail_after(4);
  reader->start(source);
  ASSERT_EQ(reader->next_line(), ReadOutcome::kRecord);
  ASSERT_EQ(reader->next_line(), ReadOutcome::kRecord);
  EXPECT_EQ(std::string(reader->line(), reader->line_length()), "C");
  EXPECT_EQ(reader->next_line(), ReadOutcome::kError);
  EXPECT_FALSE(reader->error().empty());
}

// Plain runs and whole lines one at a time must give the plain rules' lines
// on files with lines of every length, in pieces of every size and larger
// than the buffer.
TEST(LongLineTest, AgreesWithThePlainRulesOnRandomFiles) {
  std::mt19937 random(256);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const std::size_t count = round % 30 == 0 ? 2000 : random() % 40;
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t length = random() % 5 == 0 ? random() % 400 : random() % 90;
      std::string line;
      for (std::size_t j = 0; j < length; ++j) line.push_back(static_cast<char>('a' + j % 26));
      if (random() % 8 == 0) line.insert(random() % (line.size() + 1), 1, "\t\r\0"[random() % 3]);
      bytes += line;
      bytes += random() % 6 == 0 ? "\r\n" : "\n";
    }
    if (random() % 8 == 0) bytes.insert(random() % (bytes.size() + 1), 1, '\x1A');
    if (random() % 4 == 0 && !bytes.empty()) bytes.pop_back();
    const std::size_t chunk = random() % 2 == 0 ? 1 + random() % 500 : std::size_t{1} << 20;
    ASSERT_EQ(read_long_lines(bytes, chunk), reference_long_lines(bytes))
        << "round " << round << ", chunk " << chunk;
  }
}

}  // namespace
}  // namespace mbrgrid
