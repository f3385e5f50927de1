/*
 * Builds small answers from one-line descriptions of programs and copy members, writes them to a
 * file in memory and compares the lines below the heading as whole strings. The last test instead
 * asks for the answer by its format name, to see a failed write returned and told on the console.
 */
#include "writers/pairs_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/answer_for_test.h"
#include "support/capturing_console.h"
#include "support/memory_file_system.h"
#include "writers/answer_formats.h"

namespace mbrgrid {
namespace {

// Each test calls prepare first, which fills `answer`; pairs() may then be called repeatedly, as
// it writes the file anew each time.
class WritePairsTest : public testing::Test {
 protected:
  void prepare(std::string_view programs, std::string_view copies,
               std::string_view program_directory = "", std::string_view copy_directory = "") {
    answer = prepare_answer_for_test(*tables, console, programs, copies, program_directory,
                                     copy_directory);
  }
  // The lines after the heading, each ended by CR LF.
  std::string pairs() {
    OutputWriter out(files, "out.csv");
    EXPECT_TRUE(
        write_output_for_test(out, [&](OutputWriter& written) { write_pairs(answer, written); }));
    const std::string& text = files.file("out.csv");
    const std::string heading = std::string(kPairsHeading) + "\r\n";
    EXPECT_EQ(text.substr(0, heading.size()), heading);
    // substr throws when its start lies past the end, so min lets a text shorter than the heading
    // fail the expectation above and not end in an exception.
    return text.substr(std::min(heading.size(), text.size()));
  }

  // Declared before `answer`, and so destroyed after it, since an Answer reaches its tables
  // through a pointer.
  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  Answer answer;
  CapturingConsole console;
  MemoryFileSystem files;
};

TEST_F(WritePairsTest, OneLinePerMarkedCellInMatrixOrder) {
  // Rows sorted: P before Q; columns A, B, C, D, Z.
  prepare("Q.CBL: C; P.CBL: Z A D", "A.CPY: B; B.CPY:; Z.CPY: D B; D.CPY:", "src/", "cpy/");
  // D is copied by P directly and also through Z, hence mark B with via Z. C has no copy file, so
  // its last field is empty.
  EXPECT_EQ(pairs(),
            "P,A,D,,src/P.CBL,cpy/A.CPY\r\n"
            "P,B,I,A,src/P.CBL,cpy/B.CPY\r\n"
            "P,D,B,Z,src/P.CBL,cpy/D.CPY\r\n"
            "P,Z,D,,src/P.CBL,cpy/Z.CPY\r\n"
            "Q,C,D,,src/Q.CBL,\r\n");
  EXPECT_EQ(console.err, "");
}

TEST_F(WritePairsTest, ViaIsTakenFromTheWholeMatrixWhateverColumnsAreKept) {
  // A and B copy each other, so A is both copied directly and reached again through its own
  // column: mark B, via A. Each later call chooses the kept columns afresh, and the unknown X
  // leaves none.
  prepare("P.CBL: A", "A.CPY: B; B.CPY: A");
  ASSERT_TRUE(keep_named_columns(*tables, {"B"}, answer.columns).empty());
  EXPECT_EQ(pairs(), "P,B,I,A,P.CBL,B.CPY\r\n");
  ASSERT_TRUE(keep_named_columns(*tables, {"A"}, answer.columns).empty());
  EXPECT_EQ(pairs(), "P,A,B,A,P.CBL,A.CPY\r\n");
  ASSERT_EQ(keep_named_columns(*tables, {"X"}, answer.columns).size(), 1u);
  EXPECT_EQ(pairs(), "");
}

TEST_F(WritePairsTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
  // The comma and quotes force quoting, with inner quotes doubled; a blank, # or $ alone does not.
  // The member written _ comes out with an empty name.
  prepare("P.CBL: A _", "A.CPY:", "a, \"b\"/", "c d#$/");
  EXPECT_EQ(pairs(),
            "P,,D,,\"a, \"\"b\"\"/P.CBL\",\r\n"
            "P,A,D,,\"a, \"\"b\"\"/P.CBL\",c d#$/A.CPY\r\n");
}

TEST_F(WritePairsTest, AProgramWithoutMarksHasNoLine) {
  prepare("P.CBL:; Q.CBL: A ...", "");
  EXPECT_EQ(pairs(), "");
}

TEST_F(WritePairsTest, AFailedWriteIsReported) {
  prepare("P.CBL: A", "");
  files.fail_output_open();
  OutputWriter out(files, OutputTo::kStandardOutput, "");
  EXPECT_FALSE(write_answer_for_test("pairs", answer, RunReport{}, out, console));
  EXPECT_EQ(console.err, "mbrgrid: cannot write standard output: Bad file descriptor\n");
}

}  // namespace
}  // namespace mbrgrid
