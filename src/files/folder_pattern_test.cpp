/*
 * Checks how a program's folder is cut from its path and how a pattern reads once that folder is
 * put in.
 */
#include "files/folder_pattern.h"

#include <gtest/gtest.h>

namespace mbrgrid {
namespace {

TEST(FolderPatternTest, TheFolderOfAProgram) {
  EXPECT_EQ(program_folder("app/pay/cbl/PAY.cbl"), "app/pay/cbl");
  // The separators come back as written; turning them into "/" is left to pattern_for_folder.
  EXPECT_EQ(program_folder("app\\pay\\PAY.cbl"), "app\\pay");
  EXPECT_EQ(program_folder("PAY.cbl"), ".");
  EXPECT_EQ(program_folder("/PAY.cbl"), "/");
}

TEST(FolderPatternTest, DirReadsAsTheFolderWithItsStepsBackTakenAway) {
  const struct {
    std::string_view pattern, folder, expected;
  } cases[] = {
      {"{dir}/../cpy/*.cpy", "app/pay/cbl", "app/pay/cpy/*.cpy"},
      {"{dir}\\..\\cpy\\*.cpy", "app\\pay\\cbl", "app/pay/cpy/*.cpy"},
      {"{dir}/copy/*.cpy", "app/pay/cbl", "app/pay/cbl/copy/*.cpy"},
      {"{dir}/*.cpy", ".", "*.cpy"},
      {"{dir}/../cpy/*.cpy", ".", "../cpy/*.cpy"},
      {"{dir}/../../cpy/*.cpy", "a", "../cpy/*.cpy"},
      {"{dir}/../cpy/*.cpy", "/abs/src", "/abs/cpy/*.cpy"},
      {"{dir}/../cpy/*.cpy", "/", "/../cpy/*.cpy"},
      // A wildcard folder is no folder written out: its ".." stays.
      {"{dir}/*/../cpy/*.cpy", "app", "app/*/../cpy/*.cpy"},
      {"{dir}/**/*.cpy", "app/x", "app/x/**/*.cpy"},
      {"lib/*.cpy", "app", "lib/*.cpy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pattern_for_folder(c.pattern, c.folder), c.expected) << c.pattern << " " << c.folder;
  }
  EXPECT_TRUE(is_folder_pattern("{dir}/../cpy/*.cpy"));
  // The mark is matched exactly, small letters included.
  EXPECT_FALSE(is_folder_pattern("{DIR}/cpy/*.cpy"));
}

}  // namespace
}  // namespace mbrgrid
