#include "scan/member_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scan/name.h"
#include "scan/table_ops.h"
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
    // An empty name is written as "_", so that its entry still shows in the expected text.
    text += name.empty() ? std::string("_") : name;
    text += ">";
    const std::uint32_t file = resolved.file[i];
    text += file == 0 ? std::string("-") : tables.files.at(file).file_name;
    const NestedRun& run = resolved.nested[i];
    // A file without entries has first 0 too, so it prints its name with no range.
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

// In the first case A B C are entries 1 to 3 and Q is 4, so A.CPY covers 5-6 and B.CPY starts at
// 7.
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
    // The tables are shared by all cases, yet each case expects its entries to count from 1 again.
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
  // One element per file plus the unused element 0; a shorter vector must stop the test before the
  // loop indexes it.
  ASSERT_EQ(resolved.file_of_name.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(resolved.file_of_name[i], expected[i]) << i;
  }
}

// A statement of a test: the member as the table keeps it, and the literals
// the COPY wrote.
struct WrittenCopy {
  std::string_view member;
  std::string_view literal = {};
  std::string_view library_literal = {};
  std::string_view library = {};
};

// Names kept whole: the program at `program` copies `copies`, and the
// copy-member files at `paths` (in scan order) copy nothing, but for the
// first, which copies `nested`.
std::unique_ptr<Tables> tables_with_paths(std::string_view program,
                                          const std::vector<WrittenCopy>& copies,
                                          const std::vector<std::string_view>& paths,
                                          const std::vector<WrittenCopy>& nested = {},
                                          std::vector<std::string> libraries = {}) {
  auto tables = std::make_unique<Tables>();
  clear_tables(*tables, true, std::move(libraries));
  TableBuilder builder(*tables);
  auto enter = [&](std::string_view path, FileKind kind, const std::vector<WrittenCopy>& list,
                   std::string_view library = {}) {
    const std::size_t cut = path.find_last_of('/');
    const std::string name =
        in_ascii_capitals(cut == std::string_view::npos ? path : path.substr(cut + 1));
    EXPECT_TRUE(builder.add_file(name, path, kind, library));
    std::uint32_t line = 0;
    for (const WrittenCopy& copy : list) {
      builder.record_member(copy.member, ++line, copy.library, copy.literal, copy.library_literal);
    }
    if (!list.empty()) builder.close_member_run();
  };
  enter(program, FileKind::kProgram, copies);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // A path under LIB1/ is a file of library LIB1.
    enter(paths[i], FileKind::kCopyMember, i == 0 ? nested : std::vector<WrittenCopy>{},
          paths[i].starts_with("LIB1/") ? "LIB1" : "");
  }
  return tables;
}

TEST(MemberFilesTest, ALiteralIsFoundWhereACompilerLooks) {
  // Scan order: the copy pattern's folders, then a --copy's.
  const std::vector<std::string_view> paths = {
      "other/wsnames.cob",         "cpy/REC.CPY",    "cpy/sub/rec.cpy",
      "app/copybooks/wsnames.cob", "/abs/lib/x.cpy", "cpy/SP.CBL",
  };
  const struct {
    std::string_view what;
    WrittenCopy copy;
    std::string_view file;  // the path brought in, empty for none
    bool own_column;        // not the file its name finds
    bool missed;            // not where the compiler looks; another file taken
  } cases[] = {
      {"a library literal is a folder beside the program's",
       {"WSNAMES", "wsnames.cob", "../copybooks"},
       "app/copybooks/wsnames.cob",
       true,
       false},
      {"a name alone in the first include folder that has it",
       {"WSNAMES", "wsnames.cob"},
       "other/wsnames.cob",
       false,
       false},
      {"a path below an include folder", {"REC", "sub/rec.cpy"}, "cpy/sub/rec.cpy", true, false},
      {"a path from the folder the run started in",
       {"REC", "cpy/sub/rec.cpy"},
       "cpy/sub/rec.cpy",
       true,
       false},
      {"a name without a period takes an ending, letters in any case",
       {"REC", "rec"},
       "cpy/REC.CPY",
       false,
       false},
      {"an ending other than the compiler's is not tried",
       {"SP", "sp"},
       "cpy/SP.CBL",
       false,
       false},
      {"a name with a period is taken as it is", {"REC", "rec.cbl"}, "cpy/REC.CPY", false, true},
      {"a library found nowhere is left out",
       {"REC", "rec.cpy", "nosuch"},
       "cpy/REC.CPY",
       false,
       true},
      {"a path found nowhere takes its name's file",
       {"WSNAMES", "sub2/wsnames.cob"},
       "other/wsnames.cob",
       false,
       true},
      {"nothing found either way", {"GONE", "gone.cpy"}, "", false, false},
      {"an absolute path", {"X", "/abs/lib/x.cpy"}, "/abs/lib/x.cpy", false, false},
      {"a word in an absolute folder", {"X", "", "/abs/lib"}, "/abs/lib/x.cpy", false, false},
      {"a folder above the program's folder, written with a backslash",
       {"WSNAMES", "..\\copybooks\\wsnames.cob"},
       "app/copybooks/wsnames.cob",
       true,
       false},
  };
  for (const auto& c : cases) {
    auto tables = tables_with_paths("app/src/prog.cob", {c.copy}, paths);
    const MemberFiles resolved = resolve_member_files(*tables);
    const std::uint32_t file = resolved.file[1];
    EXPECT_EQ(file == 0 ? std::string() : tables->files.at(file).path, c.file) << c.what;
    EXPECT_EQ(resolved.has_own_column(1), c.own_column) << c.what;
    EXPECT_EQ(resolved.missed_path(1), c.missed) << c.what;
    if (c.own_column) {
      EXPECT_EQ(resolved.column_library(*tables, 1),
                std::string_view(c.file).substr(0, c.file.rfind('/')))
          << c.what;
    }
  }
}

TEST(MemberFilesTest, AProgramsOwnFolderComesFirstAndACopyMemberHasNone) {
  // The program's folder holds a file the include folders hold too.
  auto tables =
      tables_with_paths("src/prog.cob", {{"REC", "rec.cpy"}},
                        {"cpy/a.cpy", "cpy/rec.cpy", "src/rec.cpy"}, {{"REC", "rec.cpy"}});
  const MemberFiles resolved = resolve_member_files(*tables);
  EXPECT_EQ(tables->files.at(resolved.file[1]).path, "src/rec.cpy");
  EXPECT_TRUE(resolved.has_own_column(1));
  // The statement in cpy/a.cpy: the include folders alone.
  EXPECT_EQ(tables->files.at(resolved.file[2]).path, "cpy/rec.cpy");
  EXPECT_FALSE(resolved.has_own_column(2));
  EXPECT_TRUE(resolved.is_brought_in_by_path(4));
}

TEST(MemberFilesTest, LiteralsAreReadOnlyWithNamesKeptWholeAndADeclaredLibraryWins) {
  // Names cut to 8: the literals are not kept and the name finds the file.
  auto tables = std::make_unique<Tables>();
  clear_tables(*tables, false);
  TableBuilder builder(*tables);
  ASSERT_TRUE(builder.add_file("P.CBL", "src/P.CBL", FileKind::kProgram));
  builder.record_member("WSNAMES", 1, {}, "wsnames.cob", "../copybooks");
  builder.close_member_run();
  ASSERT_TRUE(builder.add_file("WSNAMES.COB", "other/WSNAMES.COB", FileKind::kCopyMember));
  ASSERT_TRUE(builder.add_file("WSNAMES.COB", "copybooks/WSNAMES.COB", FileKind::kCopyMember));
  MemberFiles resolved = resolve_member_files(*tables);
  EXPECT_EQ(resolved.file[1], 2u);
  EXPECT_TRUE(tables->members.at(1).literal.empty());

  // A library literal that names a declared library is that library.
  tables = tables_with_paths("src/p.cbl", {{"ALTLB", "", "LIB1", "LIB1"}},
                             {"cpy/altlb.cpy", "LIB1/altlb.cpy"}, {}, {"LIB1"});
  resolved = resolve_member_files(*tables);
  EXPECT_EQ(resolved.file[1], 3u);
  EXPECT_TRUE(resolved.found_through_library(1));
  EXPECT_FALSE(resolved.found_through_path(1));
}

TEST(MemberFilesTest, ALibraryHoldsTheFilesItsPatternFoundAgain) {
  auto tables = std::make_unique<Tables>();
  CapturingConsole console;
  scan_for_test(*tables, console, "P.CBL: X@COPYLIB", "X.CPY:", {"COPYLIB"});
  tables->files.at(2).more_libraries = {"COPYLIB"};
  const MemberFiles resolved = resolve_member_files(*tables);
  EXPECT_EQ(resolved.file[1], 2u);
  EXPECT_FALSE(resolved.missed_library(1));
  EXPECT_FALSE(resolved.has_own_column(1));
}

TEST(MemberFilesTest, PathsAreComparedAsWritten) {
  const struct {
    std::string_view path;
    std::string_view lexical;
  } cases[] = {
      {"a/b/../c", "a/c"},      {"./a//b/", "a/b"},   {"../x", "../x"},
      {"a/../../x", "../x"},    {"/a/../../x", "/x"}, {"a\\b", "a/b"},
      {"C:\\a\\..\\b", "C:/b"}, {".", "."},           {"a/..", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(lexical_path(c.path), c.lexical) << c.path;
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
