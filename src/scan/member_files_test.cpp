#include "scan/member_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/capturing_console.h"
#include "support/tables_for_test.h"

namespace mbrgrid {
namespace {

// Each entry as "NAME>FILE[first-last]", FILE the file's name in the table,
// "-" for none; [first-last] left out when the entry leads nowhere.
std::string resolved_text(const Tables& tables, const MemberFiles& resolved) {
  std::string text;
  for (std::size_t i = 1; i <= tables.member_count(); ++i) {
    if (i > 1) text += " ";
    const std::string& name = tables.members.at(i).member_name;
    text += name.empty() ? std::string("_") : name;
    text += ">";
    const std::uint32_t file = resolved.file[i];
    text += file == 0 ? std::string("-") : tables.files.at(file).file_name;
    const NestedRun& run = resolved.nested[i];
    if (run.first != 0)
      text += "[" + std::to_string(run.first) + "-" + std::to_string(run.last) + "]";
  }
  return text;
}

TEST(MemberFilesTest, ACopyOfALibraryIsTold) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  scan_for_test(*tables, console, "P.CBL: X@L1 X@L2 X X@L3 Y@L2 Z@L2",
                "X.CPY@L1:; X.CPY@L2:; Y.CPY@L1:", {"L1", "L2"});
  const MemberFiles resolved = resolve_member_files(*tables);
  EXPECT_EQ(resolved_text(*tables, resolved), "X>X.CPY X>X.CPY X>X.CPY X>X.CPY Y>Y.CPY Z>-");
  // The entries of P in order: found in L1 (the file of the name), in L2
  // (a file of its own), unqualified, L3 undeclared, L2 without Y, Z nowhere.
  const struct {
    std::uint32_t file;
    bool through;
    bool missed;
    std::string_view column_library;
  } entries[] = {{2, false, false, ""}, {3, true, false, "L2"}, {2, false, false, ""},
                 {2, false, true, ""},  {4, false, true, ""},   {0, false, true, ""}};
  for (std::size_t i = 1; i <= 6; ++i) {
    EXPECT_EQ(resolved.file[i], entries[i - 1].file) << i;
    EXPECT_EQ(resolved.through_library[i], entries[i - 1].through) << i;
    EXPECT_EQ(resolved.library_missed[i], entries[i - 1].missed) << i;
    EXPECT_EQ(resolved.column_library(*tables, i), entries[i - 1].column_library) << i;
  }
}

TEST(MemberFilesTest, EachEntryIsResolvedToTheFirstCopyMemberFileOfItsName) {
  const struct {
    std::string_view what;
    std::string_view programs;
    std::string_view copies;
    std::string_view resolved;
  } cases[] = {
      {"the copy-member file, not the program of the name", "P.CBL: A B C; A.CBL: Q",
       "A.CPY: X Y; B.CPY: Z ...", "A>A.CPY[5-6] B>B.CPY[7-7] C>- Q>- X>- Y>- Z>-"},
      {"the first of the name in scan order, even without entries", "P.CBL: X", "X.CPY:; X.COP: B",
       "X>X.CPY B>-"},
      {"the first of the name leads on", "P.CBL: X", "X.CPY: A; X.COP: B", "X>X.CPY[2-2] A>- B>-"},
      {"names compared exactly", "P.CBL: a AB", "A.CPY: Q; AB1.CPY:", "a>- AB>- Q>-"},
      {"a blank name finds no file", "P.CBL: _", "X.CPY:", "_>-"},
  };
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  for (const auto& c : cases) {
    scan_for_test(*tables, console, c.programs, c.copies);
    EXPECT_EQ(resolved_text(*tables, resolve_member_files(*tables)), c.resolved) << c.what;
  }
}

TEST(MemberFilesTest, EachCopyMemberFileKnowsTheFileItsNameBringsIn) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  scan_for_test(*tables, console, "X.CBL:", "X.CPY:; B.CPY:; X.COP:; B.COP:; C.CPY:");
  const MemberFiles resolved = resolve_member_files(*tables);
  const std::uint32_t expected[] = {0, 0, 2, 3, 2, 3, 6};
  ASSERT_EQ(resolved.file_of_name.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(resolved.file_of_name[i], expected[i]) << i;
  }
}

}  // namespace
}  // namespace mbrgrid

namespace mbrgrid {
namespace {

// Three programs, two of whose folders have copy folders of their own:
// PA's holds an E, PB's an E and an X; the run's order holds E, D and X.
TEST(MemberFilesTest, AFoldersOwnFilesComeFirstForItsPrograms) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  scan_for_test(*tables, console, "PA.CBL: E D; PB.CBL: E; PC.CBL: E",
                "E.CPY: X; D.CPY:; E.CPY: X; E.CPY: X; X.CPY:; X.CPY:");
  FolderLibraries folders;
  //                      PA PB PC E4 D5 E6 E7 X8 X9
  folders.list_of_file = {0, 1, 2, 0, 0, 0, 1, 2, 2, 0};
  folders.folder_only = {false, false, false, false, false, false, true, true, true, false};
  folders.lists = {{}, {6}, {7, 8}};
  const MemberFiles resolved = resolve_member_files(*tables, folders);
  // The entries: PA's E and D, PB's E, PC's E, then the X of each E.
  const struct {
    std::uint32_t file;
    bool through_folder;
  } entries[] = {{6, true}, {5, false}, {7, true}, {4, false}, {9, false}, {9, false}, {8, true}};
  ASSERT_EQ(tables->member_count(), 7u);
  for (std::size_t i = 1; i <= 7; ++i) {
    EXPECT_EQ(resolved.file[i], entries[i - 1].file) << i;
    EXPECT_EQ(resolved.found_through_folder(i), entries[i - 1].through_folder) << i;
  }
  // Each folder's file is the file of its name there: hidden by none.
  EXPECT_EQ(resolved.file_of_name, (std::vector<std::uint32_t>{0, 0, 0, 0, 4, 5, 6, 7, 8, 9}));
  // Without the folders, the run's order alone.
  const MemberFiles plain = resolve_member_files(*tables);
  EXPECT_EQ(plain.file[1], 4u);
  EXPECT_TRUE(plain.through_folder.empty());
}

}  // namespace
}  // namespace mbrgrid
