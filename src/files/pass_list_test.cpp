/*
 * Checks how list_passes sorts the files of an in-memory tree into ordered passes. A test sets the
 * fixture's lists and flags, then calls list, which copies the lists into the one shared request.
 * Pass 0 holds the programs, pass 1 the files of the copy pattern and, where a folder pattern is
 * added, pass 2 those found for program folders. Folder lists point back to files by pass and
 * place, so the order of both matters.
 */
#include "files/pass_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace mbrgrid {
namespace {

// A program tree with its copy folder inside, tests beside it, and a
// repository of two applications with copy folders of their own.
class PassListTest : public testing::Test {
 protected:
  // The files are empty because the tests look only at paths and at the lists made from them.
  PassListTest() {
    for (const char* path :
         {"src/pay.cbl", "src/copy/emprec.cbl", "src/copy/addr.cbl", "src/test/t1.cbl",
          "cpy/dates.cpy", "app/a/cbl/a1.cbl", "app/a/cbl/a2.cbl", "app/a/cpy/emprec.cpy",
          "app/b/cbl/b1.cbl", "app/b/cpy/emprec.cpy", "app/b/cpy/item.cpy", "app/c/cbl/c1.cbl"}) {
      files_.add_file(path, "");
    }
  }

  // Both lists are copied in again on each call, so a test may change them between calls; a flag
  // set on request_ itself stays for the next call.
  PassList list(std::string_view programs, std::string_view copies) {
    request_.source_pattern = programs;
    request_.copy_pattern = copies;
    request_.more_copy_patterns = more_copies_;
    request_.exclude_patterns = excludes_;
    return list_passes(request_, files_);
  }

  // Keeps the order of the pass, so a comparison checks order as well as content.
  static std::vector<std::string> paths(const Pass& pass) {
    std::vector<std::string> found;
    for (const PassFile& file : pass.files) found.push_back(file.path);
    return found;
  }

  MemoryFileSystem files_;
  ProcessRequest request_;
  std::vector<CopyPattern> more_copies_;
  std::vector<std::string> excludes_;
};

TEST_F(PassListTest, AnExcludedFileIsInNoPass) {
  excludes_ = {"src/test/*", "**/addr.*"};
  const PassList passes = list("src/**/*.cbl", "src/copy/*.cbl");
  ASSERT_EQ(passes.passes.size(), 2u);
  EXPECT_EQ(paths(passes.passes[0]),
            (std::vector<std::string>{"src/copy/emprec.cbl", "src/pay.cbl"}));
  // Of the four files the program pattern finds, t1.cbl and addr.cbl are left out.
  EXPECT_EQ(passes.passes[0].excluded, 2u);
  EXPECT_EQ(paths(passes.passes[1]), (std::vector<std::string>{"src/copy/emprec.cbl"}));

  // Replaces the earlier exclusions; now both files of the copy folder are left out, hence the 2
  // in the reason.
  excludes_ = {"src/copy/*.cbl"};
  const PassList none = list("src/**/*.cbl", "src/copy/*.cbl");
  EXPECT_FALSE(none.passes[1].found_any);
  EXPECT_EQ(none.passes[1].nothing_found_reason, "all 2 files it finds are left out by --exclude");
}

TEST_F(PassListTest, AFileFoundByBothKindsIsACopyMemberOnlyWhenCopiesWin) {
  for (const bool copies_win : {false, true}) {
    request_.copies_win = copies_win;
    const PassList passes = list("src/**/*.cbl", "src/copy/*.cbl");
    // The overlap is told for either value of copies_win; only the program pass changes with it.
    EXPECT_EQ(passes.found_as_both,
              (std::vector<std::string>{"src/copy/addr.cbl", "src/copy/emprec.cbl"}));
    const std::vector<std::string> both_ways = {"src/copy/addr.cbl", "src/copy/emprec.cbl",
                                                "src/pay.cbl", "src/test/t1.cbl"};
    const std::vector<std::string> programs_only = {"src/pay.cbl", "src/test/t1.cbl"};
    EXPECT_EQ(paths(passes.passes[0]), copies_win ? programs_only : both_ways);
  }
  // The two words the same text: the files are both, and nothing is said.
  const PassList same = list("src/copy/*.cbl", "src/copy/*.cbl");
  EXPECT_TRUE(same.found_as_both.empty());
  // copies_win is still true from the last turn of the loop, yet the program pass keeps both
  // files.
  EXPECT_EQ(same.passes[0].files.size(), 2u);
}

TEST_F(PassListTest, AFolderPatternGivesEachProgramFolderItsOwnList) {
  // {dir} stands for the folder of a program: app/a/cbl leads to app/a/cpy.
  more_copies_ = {CopyPattern{"{dir}/../cpy/*.cpy", ""}};
  const PassList passes = list("app/*/cbl/*.cbl", "cpy/*.cpy");
  ASSERT_EQ(passes.passes.size(), 3u);
  // Folders in the order of their first program; c has no copy folder.
  ASSERT_EQ(passes.program_folders.size(), 3u);
  EXPECT_EQ(passes.program_folders[0].first, "app/a/cbl");
  EXPECT_EQ(passes.program_folders[2].first, "app/c/cbl");
  for (const PassFile& file : passes.passes[0].files) {
    // List numbers begin at 1, and programs of one folder share a list: a1.cbl and a2.cbl both
    // have 1.
    EXPECT_EQ(file.folder_list, file.path.starts_with("app/a/")   ? 1u
                                : file.path.starts_with("app/b/") ? 2u
                                                                  : 3u)
        << file.path;
  }
  const Pass& folders = passes.passes[2];
  EXPECT_EQ(paths(folders),
            (std::vector<std::string>{"app/a/cpy/emprec.cpy", "app/b/cpy/emprec.cpy",
                                      "app/b/cpy/item.cpy"}));
  // Only the file name is put in capitals, not its directories.
  EXPECT_EQ(folders.files[0].shown_name, "app/a/cpy/EMPREC.CPY");
  for (const PassFile& file : folders.files) EXPECT_TRUE(file.folder_only) << file.path;
  // Three folders and the unused entry 0 make four.
  ASSERT_EQ(passes.folder_lists.size(), 4u);
  EXPECT_EQ(passes.folder_lists[1].size(), 1u);
  EXPECT_EQ(passes.folder_lists[2].size(), 2u);
  EXPECT_TRUE(passes.folder_lists[3].empty());
  // The second file of b's list is item.cpy, at place 2 of pass 2, after the two emprec.cpy files.
  EXPECT_EQ(passes.folder_lists[2][1].pass, 2u);
  EXPECT_EQ(passes.folder_lists[2][1].file, 2u);
}

TEST_F(PassListTest, AFileOfTheRunsOrderFoundForAFolderIsListedOnceAndInBoth) {
  // cpy/ is a's copy folder and the run's second pattern.
  files_.add_file("cpy/a3.cbl", "");
  more_copies_ = {CopyPattern{"{dir}/*.cpy", ""}};
  const PassList passes = list("cpy/*.cbl", "cpy/*.cpy");
  ASSERT_EQ(passes.passes.size(), 3u);
  EXPECT_EQ(paths(passes.passes[1]), (std::vector<std::string>{"cpy/dates.cpy"}));
  EXPECT_TRUE(passes.passes[2].files.empty());
  // An empty pass still counts as having found something when an earlier pass already lists its
  // files; otherwise the run would report that the pattern matches nothing.
  EXPECT_TRUE(passes.passes[2].found_any);
  ASSERT_EQ(passes.folder_lists.size(), 2u);
  ASSERT_EQ(passes.folder_lists[1].size(), 1u);
  // The folder's list refers to the entry in pass 1 instead of a second copy.
  EXPECT_EQ(passes.folder_lists[1][0].pass, 1u);
  EXPECT_FALSE(passes.passes[1].files[0].folder_only);
}

}  // namespace
}  // namespace mbrgrid
