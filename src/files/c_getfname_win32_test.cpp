// The wildcard search over the Windows file system: patterns with a drive
// letter and either separator, names that the system's own matching would
// find through their short alias, and the attributes that keep a file out.
#include "platform/windows_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/c_getfname.h"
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
  std::vector<std::string> search(const std::string& pattern,
                                  SearchStatus* first_status = nullptr) {
    std::vector<std::string> names;
    std::string found;
    SearchStatus status = SearchStatus::kNotFound;
    c_GETFNAME(files_, record_, pattern, SearchMode::kFirst, found, status);
    if (first_status != nullptr) *first_status = status;
    while (status == SearchStatus::kFound) {
      names.push_back(found);
      OpenResult opened = OpenResult::kOk;
      EXPECT_NE(files_.open_reader(record_.found_path(), &opened), nullptr);
      EXPECT_EQ(opened, OpenResult::kOk) << record_.found_path();
      c_GETFNAME(files_, record_, pattern, SearchMode::kNext, found, status);
    }
    return names;
  }

  TestDirectory tree_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  FileSystem& files_ = system_file_system();
  SearchRecord record_;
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
  SearchStatus status = SearchStatus::kNotFound;
  EXPECT_TRUE(search(tree_.root() + "\\LONGPR~1.CBL", &status).empty());
  EXPECT_EQ(status, SearchStatus::kNotFound);
}

TEST_F(Win32SearchTest, HiddenAndSystemFilesAndDirectoriesNeverComeBack) {
  if (!tree_.set_attribute("AA1.CBL", FILE_ATTRIBUTE_HIDDEN) ||
      !tree_.set_attribute("AB.CBL", FILE_ATTRIBUTE_SYSTEM)) {
    GTEST_SKIP() << "this file system does not keep the hidden and system attributes";
  }
  ASSERT_TRUE(tree_.set_attribute("aa2.cbl", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(search(tree_.root() + "\\A*.CBL"), (std::vector<std::string>{"AA2.CBL"}));
  SearchStatus status = SearchStatus::kNotFound;
  EXPECT_TRUE(search(tree_.root() + "\\AASUB.*", &status).empty());
  EXPECT_EQ(status, SearchStatus::kNotFound);
}

TEST_F(Win32SearchTest, MissingDirectoryOrDriveFindsNothing) {
  for (const std::string& pattern :
       {tree_.root() + "\\NOSUCH\\*.CBL", std::string("NOSUCH:\\*.CBL")}) {
    SearchStatus status = SearchStatus::kNotFound;
    EXPECT_TRUE(search(pattern, &status).empty()) << pattern;
    EXPECT_EQ(status, SearchStatus::kNotFound) << pattern;
  }
}

}  // namespace
}  // namespace mbrgrid
