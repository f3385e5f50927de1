/*
 * Checks how paths are written into make rules and how object file names are derived, by comparing
 * the text produced and not by running make.
 */
#include "writers/make_path.h"

#include <gtest/gtest.h>

#include <string>

namespace mbrgrid {
namespace {

TEST(MakePathTest, EscapesWhatMakeWouldReadOtherwise) {
  // Marks a path that cannot be written in that role. It is distinct from "", which is a valid
  // result for the empty path.
  constexpr std::string_view kNone = "(none)";
  const struct {
    // The roles differ for "%" and the wildcards. A backslash is kept before an ordinary
    // character, as in back\slash.cbl, but refused before a space or colon and at the end.
    std::string_view path, as_target, as_prerequisite;
  } cases[] = {
      {"src/PAY.cbl", "src/PAY.cbl", "src/PAY.cbl"},
      {"prog dir/A B.cbl", "prog\\ dir/A\\ B.cbl", "prog\\ dir/A\\ B.cbl"},
      {"x#1/$HOME.cpy", "x\\#1/$$HOME.cpy", "x\\#1/$$HOME.cpy"},
      {"./cpy//A.cpy", "./cpy//A.cpy", "./cpy//A.cpy"},
      {"", "", ""},
      {"c:d/P.cbl", "c\\:d/P.cbl", "c\\:d/P.cbl"},
      {"50%/P.cbl", "50\\%/P.cbl", "50%/P.cbl"},
      {"a=b/P.cbl", "a$(or =,)b/P.cbl", "a$(or =,)b/P.cbl"},
      {"w*/P?[1].cbl", kNone, "w\\*/P\\?\\[1].cbl"},
      {"back\\slash.cbl", "back\\slash.cbl", "back\\slash.cbl"},
      {"semi;colon.cbl", kNone, kNone},
      {"tab\there.cbl", kNone, kNone},
      {"new\nline.cbl", kNone, kNone},
      {"car\rriage.cbl", kNone, kNone},
      {"ends\\", kNone, kNone},
      {"a\\ b.cbl", kNone, kNone},
      {"a\\:b.cbl", kNone, kNone},
  };
  for (const auto& c : cases) {
    for (MakeRole role : {MakeRole::kTarget, MakeRole::kPrerequisite}) {
      const std::string_view written = role == MakeRole::kTarget ? c.as_target : c.as_prerequisite;
      // The text already in the line shows that the path is appended, and that a refusal leaves
      // the line untouched.
      std::string line = "x: ";
      const bool expressed = append_make_path(line, c.path, role);
      EXPECT_EQ(expressed, written != kNone) << c.path;
      EXPECT_EQ(line, "x: " + std::string(expressed ? written : "")) << c.path;
    }
  }
}

TEST(MakePathTest, TheObjectFileReplacesTheFileNamesLastExtension) {
  // A dot in the directory does not count: src.d/PAY gains ".o". A dot that ends the name is
  // replaced, so "src/PAY." gives src/PAY.o.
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
