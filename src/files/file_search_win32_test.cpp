// The wildcard search over the Windows file system: patterns with a drive
// letter and either separator, names that the system's own matching would
// find through their short alias, and the attributes that keep a file out.
#include "platform/windows_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/file_search.h"
#include "platform/file_system.h"
#include "support/test_directory_win32.h"

namespace mbrgrid {
namespace {

class Win32SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree_.ok());
    for (const char* name : {"AA1.CBL", "aa2.cbl", "AB.CBL", "X.CBLX", "LONGPROGRAM.CBL"}) {
      ASSERT_TRUE(tree_.write(name, name)) << name;
    }
    ASSERT_TRUE(tree_.make_directory("AASUB.CBL"));
  }

  // Every name a search delivers, first request then next requests, and the
  // content of each file opened by the path the search gives for it.
  std::vector<std::string> search(const std::string& pattern) {
    std::vector<std::string> names;
    for (const FoundFile& file : find_files(files_, pattern)) {
      names.push_back(file.name);
      OpenResult opened = OpenResult::kOk;
      EXPECT_NE(files_.open_reader(file.path, &opened), nullptr);
      EXPECT_EQ(opened, OpenResult::kOk) << file.path;
    }
    return names;
  }

  TestDirectory tree_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  FileSystem& files_ = system_file_system();
};

TEST_F(Win32SearchTest, DrivePatternWithBackslashesFindsBareNamesInCapitals) {
  ASSERT_EQ(tree_.root()[1], ':');
  EXPECT_EQ(search(tree_.root() + "\\AA*.*"), (std::vector<std::string>{"AA1.CBL", "AA2.CBL"}));
}

TEST_F(Win32SearchTest, ForwardSlashesAndMixedSeparatorsWorkAlike) {
  std::string slashes = tree_.root();
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  EXPECT_EQ(search(slashes + "/AA*.*"), (std::vector<std::string>{"AA1.CBL", "AA2.CBL"}));
  EXPECT_EQ(search(slashes + "\\A?.CBL"), (std::vector<std::string>{"AB.CBL"}));
}

TEST_F(Win32SearchTest, ShortAliasesDoNotMatch) {
  // The 8.3 alias of X.CBLX ends in .CBL, and LONGPROGRAM.CBL has one of the
  // form LONGPR~1.CBL: neither is a name of the file here.
  EXPECT_EQ(search(tree_.root() + "\\*.CBL"),
            (std::vector<std::string>{"AA1.CBL", "AA2.CBL", "AB.CBL", "LONGPROGRAM.CBL"}));
  EXPECT_TRUE(search(tree_.root() + "\\LONGPR~1.CBL").empty());
}

TEST_F(Win32SearchTest, HiddenAndSystemFilesAndDirectoriesNeverComeBack) {
  if (!tree_.set_attribute("AA1.CBL", FILE_ATTRIBUTE_HIDDEN) ||
      !tree_.set_attribute("AB.CBL", FILE_ATTRIBUTE_SYSTEM)) {
    GTEST_SKIP() << "this file system does not keep the hidden and system attributes";
  }
  ASSERT_TRUE(tree_.set_attribute("aa2.cbl", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(search(tree_.root() + "\\A*.CBL"), (std::vector<std::string>{"AA2.CBL"}));
  EXPECT_TRUE(search(tree_.root() + "\\AASUB.*").empty());
}

TEST_F(Win32SearchTest, AWildcardInAFolderPartMatchesFoldersInAnyCaseWithEitherSeparator) {
  for (const char* folder :
       {"app", "app\\Pay", "app\\Pay\\cbl", "app\\stock", "app\\stock\\cbl", "app\\other"}) {
    ASSERT_TRUE(tree_.make_directory(folder)) << folder;
  }
  ASSERT_TRUE(tree_.write("app\\Pay\\cbl\\pay1.cbl", "p"));
  ASSERT_TRUE(tree_.write("app\\stock\\cbl\\STK1.CBL", "s"));
  ASSERT_TRUE(tree_.write("app\\other\\x.cbl", "x"));
  std::string slashes = tree_.root();
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  const std::vector<std::string> both = {"PAY1.CBL", "STK1.CBL"};
  EXPECT_EQ(search(tree_.root() + "\\app\\*\\CBL\\*.cbl"), both);
  EXPECT_EQ(search(slashes + "/APP/*/cbl/*.CBL"), both);
  EXPECT_EQ(search(tree_.root() + "\\app/?A*\\cbl/*.cbl"), std::vector<std::string>{"PAY1.CBL"});
  EXPECT_EQ(search(tree_.root() + "\\*\\*\\**\\*.cbl"),
            (std::vector<std::string>{"X.CBL", "PAY1.CBL", "STK1.CBL"}));
}

TEST_F(Win32SearchTest, MissingDirectoryOrDriveFindsNothing) {
  for (const std::string& pattern :
       {tree_.root() + "\\NOSUCH\\*.CBL", std::string("NOSUCH:\\*.CBL")}) {
    EXPECT_TRUE(search(pattern).empty()) << pattern;
  }
}

}  // namespace
}  // namespace mbrgrid
