#include "writers/output_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

TEST(OutputWriterTest, RecordsLoseEveryTrailingSpaceAndEndInCrLf) {
  MemoryFileSystem files;
  OutputWriter out(files, "AA.MUG");
  out.open();
  for (const char* record : {"A  B  ", "   ", " ", "", ", ,  ", " X"}) out.add_record(record);
  ASSERT_TRUE(out.finish());
  EXPECT_EQ(files.file("AA.MUG"), "A  B\r\n\r\n\r\n\r\n, ,\r\n X\r\n");
}

TEST(OutputWriterTest, AFileOfManyPiecesIsWrittenWholeAndOnce) {
  // Some 100 kilobytes: the text reaches the file system in more than one piece.
  MemoryFileSystem files;
  OutputWriter out(files, "AA.MUG");
  out.open();
  std::string expected;
  for (int i = 0; i < 1500; ++i) {
    std::string record = std::to_string(i) + std::string(60, ',');
    out.add_record(record);
    expected += record + "\r\n";
  }
  ASSERT_TRUE(out.finish());
  EXPECT_EQ(files.file("AA.MUG"), expected);
}

// Text of `size` bytes that differ from place to place, so that a piece
// compared at the wrong place shows.
std::string varied_text(std::size_t size) {
  std::string text;
  text.reserve(size);
  for (std::size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + ",";
  text.resize(size);
  return text;
}

// `text` handed to the writer in pieces of `piece` bytes.
void add_in_pieces(OutputWriter& out, std::string_view text, std::size_t piece) {
  for (std::size_t at = 0; at < text.size(); at += piece) out.add(text.substr(at, piece));
}

constexpr std::size_t kLarge = 3 * (1 << 20) + 12345;  // more than three reads of the old file

std::string changed_at(std::string text, std::size_t at) {
  text[at] = text[at] == 'x' ? 'y' : 'x';
  return text;
}

struct KeepCase {
  const char* name;
  std::string old_bytes;
  std::string new_bytes;
  std::size_t piece;  // the size of the pieces the new bytes come in
  bool kept;          // the old file left as it is
};

std::vector<KeepCase> keep_cases() {
  const std::string text = varied_text(5000);
  const std::string large = varied_text(kLarge);
  return {
      {"the same in one piece", text, text, text.size(), true},
      {"the same in small pieces", text, text, 7, true},
      {"the same, larger than a read", large, large, large.size(), true},
      {"the same in pieces across reads", large, large, 700001, true},
      {"both empty", "", "", 1, true},
      {"the first byte differs", text, changed_at(text, 0), 100, false},
      {"a middle byte differs", text, changed_at(text, 2500), 100, false},
      {"the last byte differs", text, changed_at(text, text.size() - 1), 100, false},
      {"a byte differs past the first reads", large, changed_at(large, kLarge - 1000), 65536 + 3,
       false},
      {"the new output is longer", text, text + "more", 100, false},
      {"the new output is shorter", text, text.substr(0, 4999), 100, false},
      {"the new output is empty", text, "", 1, false},
      {"the old file is empty", "", text, 100, false},
      {"a large output shorter by a read", large, large.substr(0, 1 << 20), 65536, false},
  };
}

TEST(OutputWriterTest, KeptUnchangedAnOutputOfTheSameBytesIsLeftAndAnyOtherReplaced) {
  for (const KeepCase& c : keep_cases()) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files;
    files.add_file("out.csv", c.old_bytes);
    FileStamp before;
    ASSERT_TRUE(files.file_stamp("out.csv", &before));
    // Nothing at all reaches the temporary output while the bytes are the same.
    if (c.kept) files.fail_output_after(0);
    OutputWriter out(files, "out.csv");
    out.keep_unchanged();
    out.open();
    add_in_pieces(out, c.new_bytes, c.piece);
    ASSERT_TRUE(out.finish()) << out.error();
    // Compared whole: a failure would print megabytes.
    EXPECT_TRUE(files.file("out.csv") == c.new_bytes);
    FileStamp after;
    ASSERT_TRUE(files.file_stamp("out.csv", &after));
    EXPECT_EQ(after == before, c.kept);
    EXPECT_FALSE(files.output_is_open());
    EXPECT_FALSE(files.input_is_open());
  }
}

TEST(OutputWriterTest, RecordsOfTheSameBytesLeaveTheOldFile) {
  MemoryFileSystem files;
  files.add_file("AA.MUG", "A  B\r\n\r\n X\r\n");
  FileStamp before;
  ASSERT_TRUE(files.file_stamp("AA.MUG", &before));
  OutputWriter out(files, "AA.MUG");
  out.keep_unchanged();
  out.open();
  for (const char* record : {"A  B  ", "", " X"}) out.add_record(record);
  ASSERT_TRUE(out.finish());
  FileStamp after;
  ASSERT_TRUE(files.file_stamp("AA.MUG", &after));
  EXPECT_EQ(after, before);
}

// An old file that cannot be compared is replaced as it would be without
// asking to keep it.
TEST(OutputWriterTest, AnOldFileThatCannotBeReadIsReplacedWithTheNewBytes) {
  const std::string text = varied_text(kLarge);
  struct Case {
    const char* name;
    bool open_fails;
    OpenResult result;
    std::size_t read_fails_after;
  };
  for (const Case& c : std::vector<Case>{
           {"it may not be read", true, OpenResult::kPermissionDenied, 0},
           {"it is no regular file", true, OpenResult::kNotRegular, 0},
           {"its first read fails", false, OpenResult::kOk, 0},
           {"a read fails past the first", false, OpenResult::kOk, (1 << 20) + 5},
       }) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem files;
    files.add_file("out.csv", text);
    if (c.open_fails) {
      files.fail_open("out.csv", c.result);
    } else {
      files.fail_read("out.csv", c.read_fails_after);
    }
    FileStamp before;
    ASSERT_TRUE(files.file_stamp("out.csv", &before));
    OutputWriter out(files, "out.csv");
    out.keep_unchanged();
    out.open();
    add_in_pieces(out, text, 65536);
    ASSERT_TRUE(out.finish()) << out.error();
    EXPECT_TRUE(files.file("out.csv") == text);
    FileStamp after;
    ASSERT_TRUE(files.file_stamp("out.csv", &after));
    EXPECT_NE(after, before);
  }
}

TEST(OutputWriterTest, WithoutKeepingTheSameBytesTheFileIsReplaced) {
  MemoryFileSystem files;
  files.add_file("out.csv", "A,B\r\n");
  FileStamp before;
  ASSERT_TRUE(files.file_stamp("out.csv", &before));
  OutputWriter out(files, "out.csv");
  out.open();
  out.add("A,B\r\n");
  ASSERT_TRUE(out.finish());
  FileStamp after;
  ASSERT_TRUE(files.file_stamp("out.csv", &after));
  EXPECT_NE(after, before);
  EXPECT_EQ(files.file("out.csv"), "A,B\r\n");
}

TEST(OutputWriterTest, StandardOutputIsWrittenWhenAskedToKeepTheSameBytes) {
  MemoryFileSystem files;
  OutputWriter out(files, OutputTo::kStandardOutput, "out.csv");
  out.keep_unchanged();
  out.open();
  out.add("A,B\r\n");
  ASSERT_TRUE(out.finish());
  EXPECT_EQ(files.standard_output(), "A,B\r\n");
  EXPECT_EQ(files.input_opens(), 0u);
}

TEST(OutputWriterTest, AnOutputRefusedIsRefusedAsWithoutKeepingTheSameBytes) {
  MemoryFileSystem files;
  files.add_file("out.csv", "A,B\r\n");
  files.fail_output_open();
  OutputWriter out(files, "out.csv");
  out.keep_unchanged();
  out.open();
  out.add("A,B\r\n");
  EXPECT_FALSE(out.finish());
  EXPECT_EQ(out.error(), "No such file or directory");
  EXPECT_EQ(files.input_opens(), 0u);
}

TEST(OutputWriterTest, AFailedWriteAfterTheSameBytesIsAFailure) {
  // The part found the same is written at the first difference, and the
  // full disk shows there.
  const std::string text = varied_text(200000);
  MemoryFileSystem files;
  files.add_file("out.csv", text);
  files.fail_output_after(1000);
  OutputWriter out(files, "out.csv");
  out.keep_unchanged();
  out.open();
  add_in_pieces(out, changed_at(text, 150000), 4096);
  EXPECT_FALSE(out.finish());
  EXPECT_EQ(out.error(), "No space left on device");
  EXPECT_EQ(files.file("out.csv"), text);
}

TEST(OutputWriterTest, AnOldFileChangedWhileComparedFailsTheOutput) {
  // Its bytes compared can no longer be had again as they were: the old
  // file is left, and the output told as not written.
  const std::string text = varied_text(5000);
  MemoryFileSystem files;
  files.add_file("out.csv", text);
  OutputWriter out(files, "out.csv");
  out.keep_unchanged();
  out.open();
  out.add(text.substr(0, 2000));
  files.set_times("out.csv", files.now_ns(), files.now_ns());
  out.add(changed_at(text, 3000).substr(2000));
  EXPECT_FALSE(out.finish());
  EXPECT_EQ(out.error(), "the file in place changed while it was compared");
  EXPECT_EQ(files.file("out.csv"), text);
  EXPECT_FALSE(files.output_is_open());
}

}  // namespace
}  // namespace mbrgrid
