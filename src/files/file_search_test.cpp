/*
 * Runs find_files over a file system held in memory, so that a test can set up entries in any
 * case, special entries and links to folders without a disk. Each test adds entries, searches with
 * a pattern and compares the bare name in capitals, the path to open and the name shown. The base
 * fixture steps through one result with first() and next() or gathers it whole with all(); the
 * fixtures derived from it build a tree in their constructors and compare the shown names. The
 * file system also notes the directories listed and the entries checked singly, so that the work
 * of a search can be tested as well as its result.
 */
#include "files/file_search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

// Counts the questions about single entries, which cost a stat each on disk.
class CountingFileSystem : public MemoryFileSystem {
 public:
  // The count goes up before the answer is known, so it measures the questions asked and not the
  // ordinary files found.
  bool is_ordinary_file(const std::string& directory, const std::string& name) override {
    ++ordinary_checks;
    return MemoryFileSystem::is_ordinary_file(directory, name);
  }
  bool list_directory(const std::string& directory, std::vector<std::string>* names) override {
    // Noted before the listing is tried, so a directory that does not exist is noted too. The test
    // of patterns that begin with a separator needs this, as it adds no files at all.
    listed.push_back(directory);
    return MemoryFileSystem::list_directory(directory, names);
  }
  int ordinary_checks = 0;
  std::vector<std::string> listed;  // the directories asked for, in order
};

class FileSearchTest : public testing::Test {
 protected:
  struct Delivered {
    std::string reported;
    std::string path;
    // Name and path both count, and vectors of these compare in order, so an expected list checks
    // the order of delivery too.
    bool operator==(const Delivered&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Delivered& d) {
      return out << d.reported << " at " << d.path;
    }
  };

  // The files one search finds, taken one at a time: first() searches and
  // takes the first, next() the one after.
  enum class Taken { kFound, kNotFound, kNoMore };
  // Replaces the previous result whole and starts again at its beginning. An empty result returns
  // before next() is called, so the found_ fields keep their earlier values; several tests rely on
  // that.
  Taken first(std::string_view pattern) {
    found = find_files(files, pattern);
    taken = 0;
    return found.empty() ? Taken::kNotFound : next();
  }
  // At the end neither the position nor the found_ fields change, so asking again gives kNoMore
  // again and the last name stays readable.
  Taken next() {
    if (taken >= found.size()) return Taken::kNoMore;
    found_name = found[taken].name;
    found_path = found[taken].path;
    found_shown_name = found[taken].shown_name;
    ++taken;
    return Taken::kFound;
  }
  // Every file one search finds, with the path each is opened by.
  std::vector<Delivered> all(std::string_view pattern) {
    std::vector<Delivered> delivered;
    for (const FoundFile& file : find_files(files, pattern)) {
      delivered.push_back({file.name, file.path});
    }
    return delivered;
  }

  CountingFileSystem files;
  std::vector<FoundFile> found;
  // Index of the file that next() delivers, equal to found.size() once all are taken.
  std::size_t taken = 0;
  // No file in these tests reports this name, so finding it still here shows that nothing was
  // delivered.
  std::string found_name = "BEFORE";
  std::string found_path;
  std::string found_shown_name;
};

TEST_F(FileSearchTest, OneFileWithoutWildcardsThenNoMore) {
  files.add_file("src/AA1.CBL", "");
  EXPECT_EQ(first("src/AA1.CBL"), Taken::kFound);
  EXPECT_EQ(found_name, "AA1.CBL");
  EXPECT_EQ(found_path, "src/AA1.CBL");
  EXPECT_EQ(next(), Taken::kNoMore);
  // The end of the search must not wipe out the last name delivered, and a second request past the
  // end must answer as the first did.
  EXPECT_EQ(found_name, "AA1.CBL");
  EXPECT_EQ(next(), Taken::kNoMore);
}

TEST_F(FileSearchTest, NamesAreBareAndBackslashesReadAsSlashes) {
  files.add_file("C:/SRC/AA1.CBL", "");
  files.add_file("C:/SRC/AA2.CBL", "");
  files.add_file("C:/SRC/BB.CBL", "");
  // Its name matches AA*.* as well, but it lies one folder down, and a pattern without a folder
  // wildcard stays in the folder it names.
  files.add_file("C:/SRC/sub/AA3.CBL", "");
  EXPECT_EQ(all("C:\\SRC\\AA*.*"),
            (std::vector<Delivered>{{"AA1.CBL", "C:/SRC/AA1.CBL"}, {"AA2.CBL", "C:/SRC/AA2.CBL"}}));
  EXPECT_EQ(all("C:/SRC\\AA*.*"), all("C:\\SRC/AA*.*"));
}

TEST_F(FileSearchTest, PatternWithoutDirectorySearchesTheCurrentOne) {
  files.add_file("a.cbl", "");
  files.add_file("src/b.cbl", "");
  EXPECT_EQ(all("*.cbl"), (std::vector<Delivered>{{"A.CBL", "a.cbl"}}));
}

// Files are ordered by the name in capitals, then by the name on disk: A.cbl and a.cbl both report
// A.CBL, and "A" (0x41) comes before "a" (0x61). The UTF-8 bytes of the accented letter stay as
// they are, while the "t" between them becomes "T"; their first byte, 0xC3, sorts after "Z". The
// path keeps the spelling on disk, since that is what has to be opened.
TEST_F(FileSearchTest, ReportsCapitalsOpensTheDiskNameInFixedOrder) {
  for (const char* name : {"b.cbl", "a.cbl", "B.CBL", "A.cbl", "\xc3\xa9t\xc3\xa9.cbl", "Z.cbl"}) {
    files.add_file(std::string("src/") + name, "");
  }
  EXPECT_EQ(all("src/*.CBL"), (std::vector<Delivered>{
                                  {"A.CBL", "src/A.cbl"},
                                  {"A.CBL", "src/a.cbl"},
                                  {"B.CBL", "src/B.CBL"},
                                  {"B.CBL", "src/b.cbl"},
                                  {"Z.CBL", "src/Z.cbl"},
                                  {"\xc3\xa9T\xc3\xa9.CBL", "src/\xc3\xa9t\xc3\xa9.cbl"},
                              }));
}

TEST_F(FileSearchTest, ASeparatorAtTheStartNamesTheRootNotTheCurrentDirectory) {
  for (std::string_view pattern : {"/*.CBL", "\\*.CBL", "C:\\*.CBL", "src/*.CBL", "*.CBL"}) {
    // The result does not matter here, only which directory each search asks for. The root of a
    // drive must keep its slash, because on Windows "C:" alone means the current directory of that
    // drive.
    first(pattern);
  }
  EXPECT_EQ(files.listed, (std::vector<std::string>{"/", "/", "C:/", "src/", ""}));
}

TEST(ReportedNameTest, EveryAsciiSmallLetterBecomesItsCapitalAndNothingElseChanges) {
  EXPECT_EQ(reported_name("abcdefghijklmnopqrstuvwxyz"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // Takes the neighbours of both letter ranges, "`" and "{" around the small letters and "@" and
  // "[" around the capitals, to catch a bound that is off by one, and bytes above 0x7F, which are
  // negative where char is signed.
  EXPECT_EQ(reported_name("`{@[Az09._-~ \xc3\xa9\xff"), "`{@[AZ09._-~ \xc3\xa9\xff");
}

TEST_F(FileSearchTest, LongNamesComeWhole) {
  std::string name = "a_program_name_much_longer_than_thirty_one_characters.cbl";
  files.add_file("src/" + name, "");
  ASSERT_EQ(first("src/*.cbl"), Taken::kFound);
  EXPECT_EQ(found_name, "A_PROGRAM_NAME_MUCH_LONGER_THAN_THIRTY_ONE_CHARACTERS.CBL");
  EXPECT_EQ(found_path, "src/" + name);
}

// "L" sorts before "S", so the short name is written over the long one in the same string.
TEST_F(FileSearchTest, AShorterNameAfterALongerOneLeavesNothingOver) {
  files.add_file("src/LONGNAME.CBL", "");
  files.add_file("src/S.CBL", "");
  ASSERT_EQ(first("src/*.CBL"), Taken::kFound);
  EXPECT_EQ(found_name, "LONGNAME.CBL");
  ASSERT_EQ(next(), Taken::kFound);
  EXPECT_EQ(found_name, "S.CBL");
}

// All three names match *.CBL, so only their kind or the leading period can keep them out.
// REAL.CBL, added afterwards, shows that the same pattern does find an ordinary file.
TEST_F(FileSearchTest, DirectoriesSpecialAndHiddenFilesNeverComeBack) {
  files.add_special("src/DIR.CBL");
  files.add_special("src/FIFO.CBL");
  files.add_file("src/.HIDDEN.CBL", "");
  EXPECT_EQ(first("src/*.CBL"), Taken::kNotFound);
  EXPECT_EQ(found_name, "BEFORE");
  files.add_file("src/REAL.CBL", "");
  EXPECT_EQ(all("src/*.CBL"), (std::vector<Delivered>{{"REAL.CBL", "src/REAL.CBL"}}));
}

TEST_F(FileSearchTest, FirstRequestFindsNothing) {
  files.add_file("src/AA.CBL", "");
  // The first three patterns have no file name to match. The last differs from src/ only in case:
  // a folder written out is looked up as spelled in this file system, although file names match in
  // any case.
  for (std::string_view pattern : {"", "src/", "src\\", "nodir/*.CBL", "src/*.COB", "SRC/*.CBL"}) {
    EXPECT_EQ(first(pattern), Taken::kNotFound) << pattern;
    EXPECT_EQ(found_name, "BEFORE") << pattern;
  }
}

TEST_F(FileSearchTest, PatternEndsAtANulByte) {
  files.add_file("src/AA.CBL", "");
  // The lengths are given because a view made from the bare literal would end at the NUL by
  // itself. Here 10 characters, the NUL and 3 more make 14; below, the NUL comes first and leaves
  // an empty pattern.
  EXPECT_EQ(first(std::string_view("src/AA.CBL\0XYZ", 14)), Taken::kFound);
  EXPECT_EQ(first(std::string_view("\0src/AA.CBL", 11)), Taken::kNotFound);
}

TEST_F(FileSearchTest, AFirstRequestAbandonsTheSearchInProgress) {
  files.add_file("p/A.CBL", "");
  files.add_file("p/B.CBL", "");
  files.add_file("c/X.CPY", "");
  ASSERT_EQ(first("p/*.CBL"), Taken::kFound);
  ASSERT_EQ(first("c/*.CPY"), Taken::kFound);
  EXPECT_EQ(found_name, "X.CPY");
  EXPECT_EQ(found_path, "c/X.CPY");
  // p/B.CBL was still waiting in the first search and must not turn up in the second.
  EXPECT_EQ(next(), Taken::kNoMore);
  // A failed first request leaves nothing to continue.
  ASSERT_EQ(first("p/*.CBL"), Taken::kFound);
  EXPECT_EQ(first("p/*.COB"), Taken::kNotFound);
  EXPECT_EQ(next(), Taken::kNoMore);
  // This is the name from the last search that found something; the failed one left it alone.
  EXPECT_EQ(found_name, "A.CBL");
}

TEST_F(FileSearchTest, OnlyMatchingNamesAreCheckedOneByOne) {
  for (int i = 0; i < 50; ++i) files.add_file("src/OTHER" + std::to_string(i) + ".TXT", "");
  files.add_file("src/A.CBL", "");
  files.add_file("src/B.CBL", "");
  EXPECT_EQ(all("src/*.CBL").size(), 2u);
  // The folder holds 52 entries, but only the two whose names match may be asked about. Testing
  // the kind before the name would make this 52.
  EXPECT_EQ(files.ordinary_checks, 2);
}

// An application tree: programs in nested folders, a folder that sorts
// differently in capitals, a hidden folder and a link to a folder.
class TreeSearchTest : public FileSearchTest {
 protected:
  TreeSearchTest() {
    for (const char* path :
         {"app/main.cbl", "app/batch/pay.cbl", "app/batch/month/end.cbl", "app/Online/inq.cbl",
          "app/batch/cpy/tax.cpy", "app/Online/cpy/cust.cpy", "app/copylib/emprec.cpy",
          "app/.git/old.cbl", "app/shared/linked.cbl", "app/batch/read.me"}) {
      files.add_file(path, "");
    }
    // The folder already holds linked.cbl, so a search that wrongly entered the link would deliver
    // one file too many.
    files.make_directory_link("app/shared");
  }

  // Every file of one enumeration, as the console shows it and as it is
  // opened.
  std::vector<Delivered> shown(std::string_view pattern) {
    std::vector<Delivered> delivered;
    for (Taken s = first(pattern); s == Taken::kFound; s = next()) {
      delivered.push_back({found_shown_name, found_path});
    }
    return delivered;
  }
};

TEST_F(TreeSearchTest, StarStarStandsForAnyNumberOfDirectories) {
  const struct {
    std::string_view pattern;
    std::vector<Delivered> delivered;
  } cases[] = {
      // Ordered by the path below "app/", letters as capitals: "Online" after
      // "batch"; no hidden folder, no link.
      {"app/**/*.cbl",
       {{"batch/month/END.CBL", "app/batch/month/end.cbl"},
        {"batch/PAY.CBL", "app/batch/pay.cbl"},
        {"MAIN.CBL", "app/main.cbl"},
        {"Online/INQ.CBL", "app/Online/inq.cbl"}}},
      {"app\\**\\cpy\\*.cpy",
       {{"batch/cpy/TAX.CPY", "app/batch/cpy/tax.cpy"},
        {"Online/cpy/CUST.CPY", "app/Online/cpy/cust.cpy"}}},
      // Two "**" that reach one directory by different ways find its files once.
      {"app/**/batch/**/*.cbl",
       {{"batch/month/END.CBL", "app/batch/month/end.cbl"},
        {"batch/PAY.CBL", "app/batch/pay.cbl"}}},
      {"app/**/**/*.cpy",
       {{"batch/cpy/TAX.CPY", "app/batch/cpy/tax.cpy"},
        {"copylib/EMPREC.CPY", "app/copylib/emprec.cpy"},
        {"Online/cpy/CUST.CPY", "app/Online/cpy/cust.cpy"}}},
      {"**/e*.*",
       {{"app/batch/month/END.CBL", "app/batch/month/end.cbl"},
        {"app/copylib/EMPREC.CPY", "app/copylib/emprec.cpy"}}},
      // Directories written out are entered as written, as without "**".
      {"app/.git/**/*.cbl", {{"OLD.CBL", "app/.git/old.cbl"}}},
      {"app/shared/**/*.cbl", {{"LINKED.CBL", "app/shared/linked.cbl"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.pattern), c.delivered) << c.pattern;
}

TEST_F(TreeSearchTest, TheFileNameComesAloneAndAMissingTreeFindsNothing) {
  ASSERT_EQ(first("app/**/month/*.cbl"), Taken::kFound);
  EXPECT_EQ(found_name, "END.CBL");
  EXPECT_EQ(found_shown_name, "batch/month/END.CBL");
  // Only a whole component is "**"; "a**" is a wildcard that no folder of
  // app/ matches.
  for (std::string_view pattern : {"none/**/*.cbl", "app/**/none/*.cbl", "app/a**/*.cbl"}) {
    EXPECT_EQ(first(pattern), Taken::kNotFound) << pattern;
  }
}

// A repository of applications, each with its own folders, one hidden and a
// link among them.
class WildcardFolderTest : public FileSearchTest {
 protected:
  WildcardFolderTest() {
    for (const char* path :
         {"app/pay/cbl/pay1.cbl", "app/pay/cpy/emprec.cpy", "app/Stock/cbl/stk1.cbl",
          "app/Stock/cbl/old/stk0.cbl", "app/stock2/cbl/stk2.cbl", "app/.svn/cbl/x.cbl",
          "app/linked/cbl/l.cbl", "app/pay/test/cbl/t.cbl", "examples/a/demo/d.cpy",
          "examples/b/demo/e.cpy", "lib/ex1/one.cpy"}) {
      files.add_file(path, "");
    }
    files.make_directory_link("app/linked");
  }

  // What one search shows and opens.
  std::vector<Delivered> shown(std::string_view pattern) {
    std::vector<Delivered> delivered;
    for (const FoundFile& file : find_files(files, pattern)) {
      delivered.push_back({file.shown_name, file.path});
    }
    return delivered;
  }
};

TEST_F(WildcardFolderTest, AWildcardInAFolderPartStandsForEveryFolderItMatches) {
  const struct {
    std::string_view pattern;
    std::vector<Delivered> delivered;
  } cases[] = {
      // One folder per application, in the order of the path below app/,
      // letters in capitals; no hidden folder, no link.
      {"app/*/cbl/*.cbl",
       {{"pay/cbl/PAY1.CBL", "app/pay/cbl/pay1.cbl"},
        {"Stock/cbl/STK1.CBL", "app/Stock/cbl/stk1.cbl"},
        {"stock2/cbl/STK2.CBL", "app/stock2/cbl/stk2.cbl"}}},
      // Either separator; "?" is one character, letters in any case.
      {"app\\STOCK?\\cbl\\*.cbl", {{"stock2/cbl/STK2.CBL", "app/stock2/cbl/stk2.cbl"}}},
      {"app/st*/cbl/*.cbl",
       {{"Stock/cbl/STK1.CBL", "app/Stock/cbl/stk1.cbl"},
        {"stock2/cbl/STK2.CBL", "app/stock2/cbl/stk2.cbl"}}},
      // Mixed with "**", before and after.
      {"**/examples/*/*.cpy", {}},
      {"**/examples/*/demo/*.cpy",
       {{"examples/a/demo/D.CPY", "examples/a/demo/d.cpy"},
        {"examples/b/demo/E.CPY", "examples/b/demo/e.cpy"}}},
      {"app/*/**/*.cbl",
       {{"pay/cbl/PAY1.CBL", "app/pay/cbl/pay1.cbl"},
        {"pay/test/cbl/T.CBL", "app/pay/test/cbl/t.cbl"},
        {"Stock/cbl/old/STK0.CBL", "app/Stock/cbl/old/stk0.cbl"},
        {"Stock/cbl/STK1.CBL", "app/Stock/cbl/stk1.cbl"},
        {"stock2/cbl/STK2.CBL", "app/stock2/cbl/stk2.cbl"}}},
      {"*/ex?/*.cpy", {{"lib/ex1/ONE.CPY", "lib/ex1/one.cpy"}}},
      // A hidden folder only for a wildcard that begins with a period; a
      // folder written out is entered as written.
      {"app/.*/cbl/*.cbl", {{".svn/cbl/X.CBL", "app/.svn/cbl/x.cbl"}}},
      {"app/linked/*/*.cbl", {{"cbl/L.CBL", "app/linked/cbl/l.cbl"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.pattern), c.delivered) << c.pattern;
}

TEST_F(WildcardFolderTest, APatternThatFindsNothingTellsWhy) {
  const struct {
    std::string_view pattern;
    std::string_view why;
  } cases[] = {
      {"none/*/cbl/*.cbl", "there is no folder none/"},
      {"app/x*/cbl/*.cbl", "no folder matches app/x*/"},
      {"app/*/src/*.cbl", "no folder matches app/*/src/"},
      {"app\\*\\cbl\\*.cob", "no file matches *.cob in the 3 folders app/*/cbl/ names"},
      {"app/pay*/cbl/*.cob", "no file matches *.cob in the 1 folder app/pay*/cbl/ names"},
      {"*/ex?/*.cob", "no file matches *.cob in the 1 folder */ex?/ names"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(find_files(files, c.pattern).empty()) << c.pattern;
    EXPECT_TRUE(has_folder_wildcard(c.pattern)) << c.pattern;
    EXPECT_EQ(why_nothing_found(files, c.pattern), c.why) << c.pattern;
  }
  // "**" does not count as a folder wildcard here, nor does a wildcard in the file name.
  for (std::string_view pattern : {"app/**/*.cob", "app/*.cbl", "*.cbl", "a*b.cbl"}) {
    EXPECT_FALSE(has_folder_wildcard(pattern)) << pattern;
  }
}

// Three of the names report as AA.CBL, so the capitals cannot order them and the bytes on disk
// decide: "AA", then "Aa", then "aa". Across folders the folder comes first, so both files of
// app/a precede the one of app/b, which was added before them.
TEST_F(FileSearchTest, NamesThatReportAlikeComeInTheOrderOfTheirNamesOnDisk) {
  // The double lists a directory in no name order, as a disk does.
  for (const char* name : {"src/aa.CBL", "src/AA.CBL", "src/Aa.cbl", "src/AB.CBL"}) {
    files.add_file(name, "x");
  }
  EXPECT_EQ(all("src/*.cbl"), (std::vector<Delivered>{{"AA.CBL", "src/AA.CBL"},
                                                      {"AA.CBL", "src/Aa.cbl"},
                                                      {"AA.CBL", "src/aa.CBL"},
                                                      {"AB.CBL", "src/AB.CBL"}}));
  files.add_file("app/b/x/AA.CBL", "x");
  files.add_file("app/a/x/aa.cbl", "x");
  files.add_file("app/a/x/AA.CBL", "x");
  EXPECT_EQ(all("app/**/x/*.cbl"), (std::vector<Delivered>{{"AA.CBL", "app/a/x/AA.CBL"},
                                                           {"AA.CBL", "app/a/x/aa.cbl"},
                                                           {"AA.CBL", "app/b/x/AA.CBL"}}));
}

}  // namespace
}  // namespace mbrgrid
