// The file system over a real temporary directory: what the wildcard search
// finds there, and how the output file replaces its predecessor or leaves it
// alone when something fails.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/c_getfname.h"
#include "matrix/csv_writer.h"
#include "matrix/output_writer.h"
#include "platform/file_system.h"
#include "run/output_name.h"
#include "scan/table_ops.h"
#include "support/capturing_console.h"
#include "support/fixed_clock.h"

namespace mbrgrid {
namespace {

namespace fs = std::filesystem;

// A fresh directory under the temporary directory, removed at the end.
class TempDirectory {
 public:
  TempDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/mbrgrid-test-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    if (!root_.empty()) {
      fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
      fs::remove_all(root_, ignored);
    }
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  bool ok() const { return !root_.empty(); }
  const std::string& root() const { return root_; }
  std::string path(const std::string& name) const { return root_ + "/" + name; }

  void write(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string root_;
};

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
    std::string found;
    SearchStatus status = SearchStatus::kNotFound;
    c_GETFNAME(files, record, pattern, SearchMode::kFirst, found, status);
    first_status = status;
    while (status == SearchStatus::kFound) {
      delivered.push_back(found + "=" + content_of(record.found_path()));
      c_GETFNAME(files, record, pattern, SearchMode::kNext, found, status);
    }
    EXPECT_NE(status, SearchStatus::kFound);
    return delivered;
  }

  std::string content_of(const std::string& path) {
    if (files.open_input(path) != OpenResult::kOk) return "(not open)";
    std::string content;
    char buffer[64];
    std::string error;
    for (long count; (count = files.input().read(buffer, sizeof buffer, &error)) > 0;) {
      content.append(buffer, static_cast<std::size_t>(count));
    }
    files.close_input();
    return content;
  }

  TempDirectory tree;
  FileSystem& files = system_file_system();
  SearchRecord record;
  SearchStatus first_status = SearchStatus::kFound;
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
    EXPECT_EQ(first_status, SearchStatus::kNotFound) << name;
  }
}

TEST_F(PosixSearchTest, AMissingDirectoryFindsNothing) {
  EXPECT_EQ(search(tree.root() + "/nodir/*.*"), std::vector<std::string>{});
  EXPECT_EQ(first_status, SearchStatus::kNotFound);
  EXPECT_EQ(search(tree.path("AB.CBL") + "/*.*"), std::vector<std::string>{});
  EXPECT_EQ(first_status, SearchStatus::kNotFound);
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
  EXPECT_EQ(record.found_shown_name(), "batch/PAY.CBL");
}

TEST_F(PosixSearchTest, OpeningAFifoDoesNotWaitForAWriter) {
  EXPECT_NE(files.open_input(tree.path("AAFIFO.CBL")), OpenResult::kOk);
  EXPECT_FALSE(files.input_is_open());
  EXPECT_EQ(files.open_input(tree.path("nowhere.cbl")), OpenResult::kNotFound);
}

class PosixOutputTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tree.ok()); }

  bool write_file(const std::string& path, const std::string& content) {
    error.clear();
    return files.open_output(path, &error) && files.write_output(content, &error) &&
           files.commit_output(&error);
  }

  TempDirectory tree;
  FileSystem& files = system_file_system();
  std::string error;
};

TEST_F(PosixOutputTest, ReplacesAnExistingFileWithOrdinaryPermissions) {
  tree.write("AA.MUG", std::string(5000, 'x'));
  ASSERT_TRUE(write_file(tree.path("AA.MUG"), "new\r\n")) << error;
  EXPECT_EQ(tree.read("AA.MUG"), "new\r\n");
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
  EXPECT_FALSE(files.output_is_open());

  mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info;
  ASSERT_EQ(::stat(tree.path("AA.MUG").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(PosixOutputTest, ANameNearTheLengthLimitCanBeWritten) {
  std::string name = std::string(250, 'N') + ".MUG";
  ASSERT_TRUE(write_file(tree.path(name), "new\r\n")) << error;
  EXPECT_EQ(tree.read(name), "new\r\n");
  EXPECT_EQ(tree.entries(), std::vector<std::string>{name});
}

TEST_F(PosixOutputTest, AbandonedOutputLeavesThePreviousFileAndNoTemporary) {
  tree.write("AA.MUG", "previous\r\n");
  ASSERT_TRUE(files.open_output(tree.path("AA.MUG"), &error)) << error;
  ASSERT_TRUE(files.write_output("half a matr", &error)) << error;
  files.abandon_output();
  EXPECT_EQ(tree.read("AA.MUG"), "previous\r\n");
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
}

TEST_F(PosixOutputTest, AFailedWriteLeavesThePreviousFile) {
  tree.write("AA.MUG", "previous\r\n");
  ASSERT_TRUE(files.open_output(tree.path("AA.MUG"), &error)) << error;
  // A file size limit makes the writes past it fail, as a full disk does.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 16;
  auto saved_handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = files.write_output(std::string(100, 'm'), &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, saved_handler);

  EXPECT_FALSE(written);
  EXPECT_EQ(error, "File too large");
  files.abandon_output();
  EXPECT_EQ(tree.read("AA.MUG"), "previous\r\n");
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
}

TEST_F(PosixOutputTest, AFailedRenameLeavesNoTemporary) {
  fs::create_directory(tree.path("AA.MUG"));
  tree.write("AA.MUG/inside", "kept");
  EXPECT_FALSE(write_file(tree.path("AA.MUG"), "new\r\n"));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(files.output_is_open());
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
  EXPECT_EQ(tree.read("AA.MUG/inside"), "kept");
}

TEST_F(PosixOutputTest, AMissingDirectoryIsReported) {
  EXPECT_FALSE(files.open_output(tree.path("nodir/AA.MUG"), &error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(files.output_is_open());
}

TEST_F(PosixOutputTest, AReadOnlyDirectoryKeepsItsFile) {
  fs::create_directory(tree.path("ro"));
  tree.write("ro/AA.MUG", "previous\r\n");
  fs::permissions(tree.path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(tree.path("ro").c_str(), W_OK) == 0) {
    GTEST_SKIP() << "permissions do not bind this user";
  }
  EXPECT_FALSE(write_file(tree.path("ro/AA.MUG"), "new\r\n"));
  EXPECT_EQ(error, "Permission denied");
  EXPECT_EQ(tree.read("ro/AA.MUG"), "previous\r\n");
}

TEST_F(PosixOutputTest, TheMatrixGoesToItsNameWithSlashes) {
  auto tables = std::make_unique<Tables>();
  clear_tables(*tables, false);
  add_file_entry(*tables, "PGA.CBL", "PGA.CBL", FileKind::kProgram);
  fs::create_directory(tree.path("src"));
  tree.write("src/PG.MUG", "previous\r\n");
  const std::string output_file_name = tree.root() + "\\src\\PG.MUG";
  CapturingConsole console;
  OutputWriter out(files, output_file_path(output_file_name));
  ASSERT_TRUE(write_matrix(*tables, 0, output_file_name, "240305", CsvLayout{}, out, console))
      << console.err;
  EXPECT_EQ(tree.read("src/PG.MUG"), output_file_name + ",240305,001,000\r\n\r\nPGA\r\n");
}

}  // namespace
}  // namespace mbrgrid
