#include "writers/output_writer.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace mbrgrid
