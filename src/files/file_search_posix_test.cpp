// The wildcard search over the real file system of a POSIX system: links,
// FIFOs, directories and names in any case, as a tree on disk has them.
#include "files/file_search.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_system_posix.h"
#include "support/temp_directory_posix.h"

namespace mbrgrid {
namespace {

namespace fs = std::filesystem;

class PosixSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree.ok());
    for (const char* name : {"AA1.CBL", "aa2.cbl", "AB.CBL", "X.CBLX", "README", ".HIDDEN.CBL"}) {
      tree.write(name, name);
    }
    fs::create_directory(tree.path("AASUB.CBL"));
    ASSERT_EQ(::mkfifo(tree.path("AAFIFO.CBL").c_str(), 0600), 0);
    fs::create_symlink("AB.CBL", tree.path("AALINK.CBL"));
    fs::create_symlink("nowhere.cbl", tree.path("AADEAD.CBL"));
  }

  // Every name one enumeration delivers, each with the content of the file
  // opened by the path the search gives for it.
  std::vector<std::string> search(const std::string& pattern) {
    std::vector<std::string> delivered;
    for (const FoundFile& file : find_files(files, pattern)) {
      delivered.push_back(file.name + "=" + content_of(file.path));
      last_shown_name = file.shown_name;
    }
    return delivered;
  }

  std::string content_of(const std::string& path) {
    OpenResult opened = OpenResult::kOk;
    std::unique_ptr<InputFile> input = files.open_reader(path, &opened);
    if (opened != OpenResult::kOk) return "(not open)";
    std::string content;
    char buffer[64];
    std::string error;
    for (long count; (count = input->read(buffer, sizeof buffer, &error)) > 0;) {
      content.append(buffer, static_cast<std::size_t>(count));
    }
    return content;
  }

  TempDirectory tree;
  FileSystem& files = system_file_system();
  std::string last_shown_name;  // of the last file found
};

TEST_F(PosixSearchTest, FindsOrdinaryFilesAndLinksToThemInCapitals) {
  EXPECT_EQ(search(tree.root() + "/AA*.*"),
            (std::vector<std::string>{"AA1.CBL=AA1.CBL", "AA2.CBL=aa2.cbl", "AALINK.CBL=AB.CBL"}));
}

TEST_F(PosixSearchTest, BackslashesReadAsSlashes) {
  EXPECT_EQ(search(tree.root() + "\\a?1.cbl"), (std::vector<std::string>{"AA1.CBL=AA1.CBL"}));
}

TEST_F(PosixSearchTest, StarDotStarTakesNamesWithoutAPeriod) {
  EXPECT_EQ(search(tree.root() + "/*.*"),
            (std::vector<std::string>{"AA1.CBL=AA1.CBL", "AA2.CBL=aa2.cbl", "AALINK.CBL=AB.CBL",
                                      "AB.CBL=AB.CBL", "README=README", "X.CBLX=X.CBLX"}));
  EXPECT_EQ(search(tree.root() + "/*.CBL").size(), 4u);
}

TEST_F(PosixSearchTest, OneNamedFileThenNoMore) {
  EXPECT_EQ(search(tree.root() + "/ab.cbl"), (std::vector<std::string>{"AB.CBL=AB.CBL"}));
}

TEST_F(PosixSearchTest, NothingButOrdinaryFilesComesBack) {
  for (const char* name : {".*", "AASUB.CBL", "AAFIFO.CBL", "AADEAD.CBL", "*.COB"}) {
    EXPECT_EQ(search(tree.path(name)), std::vector<std::string>{}) << name;
  }
}

TEST_F(PosixSearchTest, AMissingDirectoryFindsNothing) {
  EXPECT_EQ(search(tree.root() + "/nodir/*.*"), std::vector<std::string>{});
  EXPECT_EQ(search(tree.path("AB.CBL") + "/*.*"), std::vector<std::string>{});
}

TEST_F(PosixSearchTest, AnEmptyDirectoryPartIsTheCurrentDirectory) {
  fs::path previous = fs::current_path();
  fs::current_path(tree.root());
  std::vector<std::string> found = search("A*.cbl");
  fs::current_path(previous);
  EXPECT_EQ(found, (std::vector<std::string>{"AA1.CBL=AA1.CBL", "AA2.CBL=aa2.cbl",
                                             "AALINK.CBL=AB.CBL", "AB.CBL=AB.CBL"}));
}

TEST_F(PosixSearchTest, SubdirectoriesAreDirectoriesAndNeverLinksToThem) {
  fs::create_directory(tree.path(".git"));
  fs::create_directory(tree.path("batch"));
  fs::create_directory_symlink("batch", tree.path("again"));
  fs::create_directory_symlink(".", tree.path("loop"));
  std::vector<std::string> names;
  ASSERT_TRUE(files.list_subdirectories(tree.root(), &names));
  std::sort(names.begin(), names.end());
  // A hidden one is listed: the search decides whether to enter it.
  EXPECT_EQ(names, (std::vector<std::string>{".git", "AASUB.CBL", "batch"}));
  EXPECT_FALSE(files.list_subdirectories(tree.path("nodir"), &names));
  // A tree search enters neither the hidden directory nor the links.
  tree.write("batch/PAY.CBL", "pay");
  tree.write(".git/OLD.CBL", "old");
  EXPECT_EQ(search(tree.root() + "/**/P*.CBL"), (std::vector<std::string>{"PAY.CBL=pay"}));
  EXPECT_EQ(last_shown_name, "batch/PAY.CBL");
}

TEST_F(PosixSearchTest, TheListingTellsWhatTheOrdinaryFileTestWould) {
  // A hidden directory with a link to it, beside the fixture's kinds.
  fs::create_directory(tree.path(".HIDDENDIR"));
  fs::create_symlink("AASUB.CBL", tree.path("AADIRLINK.CBL"));
  std::vector<std::string> names;
  std::vector<FileSystem::EntryKind> kinds;
  ASSERT_TRUE(files.list_entries(tree.root(), &names, &kinds));
  ASSERT_EQ(kinds.size(), names.size());
  std::size_t told = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool ordinary = files.is_ordinary_file(tree.root(), names[i]);
    if (kinds[i] == FileSystem::EntryKind::kUnknown) continue;
    ++told;
    EXPECT_EQ(kinds[i] == FileSystem::EntryKind::kOrdinary, ordinary) << names[i];
  }
  // Links are followed: only the stat tells what they lead to.
  for (const char* link : {"AALINK.CBL", "AADEAD.CBL", "AADIRLINK.CBL"}) {
    auto at = std::find(names.begin(), names.end(), link) - names.begin();
    ASSERT_LT(static_cast<std::size_t>(at), names.size()) << link;
    EXPECT_EQ(kinds[at], FileSystem::EntryKind::kUnknown) << link;
  }
  // Names beginning with a period are told by the name alone.
  EXPECT_GE(told, 4u);
}

TEST_F(PosixSearchTest, OpeningAFifoDoesNotWaitForAWriter) {
  OpenResult opened = OpenResult::kOk;
  EXPECT_EQ(files.open_reader(tree.path("AAFIFO.CBL"), &opened), nullptr);
  EXPECT_NE(opened, OpenResult::kOk);
  EXPECT_EQ(files.open_reader(tree.path("nowhere.cbl"), &opened), nullptr);
  EXPECT_EQ(opened, OpenResult::kNotFound);
}

}  // namespace
}  // namespace mbrgrid
