/*
 * Checks the escaping of paths and the naming of object files against tables of examples, covering
 * an empty path, dots in directory names and names with no extension or a bare final dot.
 */
#include "matrix/make_path.h"

#include <gtest/gtest.h>

#include <string>

namespace mbrgrid {
namespace {

TEST(MakePathTest, EscapesWhatMakeWouldReadOtherwise) {
  const struct {
    std::string_view path, written;
  } cases[] = {
      {"src/PAY.cbl", "src/PAY.cbl"},
      {"prog dir/A B.cbl", "prog\\ dir/A\\ B.cbl"},
      {"x#1/$HOME.cpy", "x\\#1/$$HOME.cpy"},
      {"./cpy//A.cpy", "./cpy//A.cpy"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // The text already in the line shows that the path is appended and that the space before it is
    // not escaped.
    std::string line = "x: ";
    append_make_path(line, c.path);
    EXPECT_EQ(line, "x: " + std::string(c.written)) << c.path;
  }
}

TEST(MakePathTest, TheObjectFileReplacesTheFileNamesLastExtension) {
  const struct {
    std::string_view program, object;
  } cases[] = {
      {"src/PAY.cbl", "src/PAY.o"},       {"PAY.cbl", "PAY.o"},
      {"src/PAY.V2.cbl", "src/PAY.V2.o"}, {"src/PAY", "src/PAY.o"},
      {"src.d/PAY", "src.d/PAY.o"},       {"./PAY", "./PAY.o"},
      {"a b/P Q.cbl", "a b/P Q.o"},       {"src/PAY.", "src/PAY.o"},
  };
  for (const auto& c : cases) EXPECT_EQ(object_file_path(c.program), c.object) << c.program;
}

}  // namespace
}  // namespace mbrgrid
