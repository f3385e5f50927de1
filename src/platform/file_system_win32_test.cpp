// The Windows file system over a real temporary directory: drive letters,
// both separators, file attributes, devices, and the output file put in place
// with MoveFileEx.
#include "platform/windows_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_system_win32.h"
#include "support/test_directory_win32.h"

namespace mbrgrid {
namespace {

// Turns "C:\T\AA.CBL" into "C:/T/AA.CBL", so that a test can hand over the same path in its other
// spelling.
std::string with_slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Each test works in a directory of its own, named after the test, while files_ is the one
// instance the whole process shares. Tests therefore stay apart by their files on disk and not by
// a fresh file system object.
class Win32FileSystemTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without its directory. The check cannot
  // sit in a constructor, because ASSERT_ macros return from the function they stand in.
  void SetUp() override { ASSERT_TRUE(tree_.ok()); }

  std::string path(const std::string& name) const { return tree_.path(name); }
  // Returns void because ASSERT_TRUE needs that. A failure leaves only this helper; the calling
  // test runs on and is marked as failed.
  void write(const std::string& name, std::string_view content) {
    ASSERT_TRUE(tree_.write(name, content)) << name;
  }
  std::string read(const std::string& name) { return tree_.read(name); }

  // The names in the test directory, without "." and "..", sorted.
  std::vector<std::string> entries() {
    std::vector<std::string> names;
    // EXPECT and not ASSERT, since this function returns a value. list_directory leaves out no
    // hidden names, so a leftover temporary output file shows up here; the output tests depend on
    // that.
    EXPECT_TRUE(files_.list_directory(dir_, &names));
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return n == "." || n == ".."; }),
                names.end());
    // The system promises no order for a directory search, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay declared before dir_: members are initialized in the order of declaration, and dir_
  // is taken from tree_.
  TestDirectory tree_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  const std::string& dir_ = tree_.root();  // C:\...\Temp\mbrgrid-test-..., backslashes
  FileSystem& files_ = system_file_system();
};

TEST_F(Win32FileSystemTest, ListsEveryNameAsItStandsNotItsShortAlias) {
  write("PGA.CBL", "");
  write("X.CBLX", "");
  write("LongProgramName.cbl", "");
  // A directory with a program's name is listed too: list_directory does not look at the kind of
  // an entry, which is left to is_ordinary_file.
  ASSERT_TRUE(::CreateDirectoryA(path("SUB.CBL").c_str(), nullptr));
  EXPECT_EQ(entries(),
            (std::vector<std::string>{"LongProgramName.cbl", "PGA.CBL", "SUB.CBL", "X.CBLX"}));
}

TEST_F(Win32FileSystemTest, SubdirectoriesAreDirectoriesNotHiddenNorLinks) {
  write("PGA.CBL", "");
  ASSERT_TRUE(tree_.make_directory("batch"));
  ASSERT_TRUE(tree_.make_directory("online"));
  ASSERT_TRUE(tree_.make_directory("secret"));
  std::vector<std::string> names;
  ASSERT_TRUE(files_.list_subdirectories(dir_, &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"batch", "online", "secret"}));
  // A hidden directory is not entered, where the disk keeps the attribute.
  if (tree_.set_attribute("secret", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY)) {
    // The list still holds "secret" from the first call. The expected two names come out only
    // because list_subdirectories empties it before filling it.
    ASSERT_TRUE(files_.list_subdirectories(dir_ + "/", &names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"batch", "online"}));
  }
  EXPECT_FALSE(files_.list_subdirectories(path("nodir"), &names));
}

TEST_F(Win32FileSystemTest, DirectoryMayUseEitherSeparatorAndEndInOne) {
  write("AA1.CBL", "");
  // join_path adds a backslash only where no separator ends the directory, so the third form is
  // searched as "C:/...\*", with both kinds in one path.
  std::vector<std::string> forms = {dir_, dir_ + "\\", with_slashes(dir_),
                                    with_slashes(dir_) + "/"};
  for (const std::string& directory : forms) {
    SCOPED_TRACE(directory);
    std::vector<std::string> names;
    ASSERT_TRUE(files_.list_directory(directory, &names));
    EXPECT_NE(std::find(names.begin(), names.end(), "AA1.CBL"), names.end());
    EXPECT_TRUE(files_.is_ordinary_file(directory, "AA1.CBL"));
  }
}

TEST_F(Win32FileSystemTest, DriveLetterAloneIsThatDrivesCurrentDirectory) {
  // The first two characters are used as the drive below, which works only for a path that starts
  // with a drive letter.
  ASSERT_EQ(dir_[1], ':') << dir_;
  write("AA1.CBL", "PGA");
  char previous[MAX_PATH + 1];
  ASSERT_GT(::GetCurrentDirectoryA(sizeof previous, previous), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryA(dir_.c_str()));
  std::string drive = dir_.substr(0, 2);  // "C:"
  std::vector<std::string> names;
  // Results are kept in variables and checked after the old current directory is back. A fatal
  // assertion in between would leave the whole process, and the tests after this one, inside the
  // temporary directory.
  bool listed = files_.list_directory(drive, &names);
  bool ordinary = files_.is_ordinary_file(drive, "AA1.CBL");
  // An empty directory joins to the bare pattern "*", which searches the current directory. The
  // call refills names, so the search for AA1.CBL at the end looks at this listing.
  bool empty_listed = files_.list_directory("", &names);
  ::SetCurrentDirectoryA(previous);

  EXPECT_TRUE(listed);
  EXPECT_TRUE(ordinary);
  EXPECT_TRUE(empty_listed);
  EXPECT_NE(std::find(names.begin(), names.end(), "AA1.CBL"), names.end());
}

TEST_F(Win32FileSystemTest, MissingDirectoryOrAFileAsDirectoryCannotBeListed) {
  write("PGA.CBL", "");
  std::vector<std::string> names;
  // for_each_entry lets ERROR_FILE_NOT_FOUND pass as an empty listing only if "." inside the
  // directory proves to be a directory, so none of these three can be mistaken for an empty one.
  EXPECT_FALSE(files_.list_directory(path("NOSUCH"), &names));
  EXPECT_FALSE(files_.list_directory(path("NOSUCH\\DEEPER"), &names));
  EXPECT_FALSE(files_.list_directory(path("PGA.CBL"), &names));
}

TEST_F(Win32FileSystemTest, OrdinaryFilesByAttribute) {
  struct Case {
    const char* name;
    DWORD attribute;
    bool ordinary;
  } cases[] = {
      {"PLAIN.CBL", FILE_ATTRIBUTE_NORMAL, true},    {"RDONLY.CBL", FILE_ATTRIBUTE_READONLY, true},
      {"ARCHIVE.CBL", FILE_ATTRIBUTE_ARCHIVE, true}, {"HIDDEN.CBL", FILE_ATTRIBUTE_HIDDEN, false},
      {"SYSTEM.CBL", FILE_ATTRIBUTE_SYSTEM, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, "");
    if (!tree_.set_attribute(c.name, c.attribute)) {
      // Skipping returns from the test, so the cases after this one do not run; those before it
      // have already been checked.
      GTEST_SKIP() << "this file system does not keep the attribute of " << c.name;
    }
    EXPECT_EQ(files_.is_ordinary_file(dir_, c.name), c.ordinary);
  }
}

TEST_F(Win32FileSystemTest, DirectoriesDevicesAndMissingFilesAreNotOrdinary) {
  ASSERT_TRUE(::CreateDirectoryA(path("SUB.CBL").c_str(), nullptr));
  EXPECT_FALSE(files_.is_ordinary_file(dir_, "SUB.CBL"));
  EXPECT_FALSE(files_.is_ordinary_file(dir_, "."));
  EXPECT_FALSE(files_.is_ordinary_file(dir_, ".."));
  EXPECT_FALSE(files_.is_ordinary_file(dir_, "GONE.CBL"));
  // These two are refused by name, before the disk is asked for any attributes, and so in whatever
  // directory they are sought.
  EXPECT_FALSE(files_.is_ordinary_file(dir_, "NUL"));
  EXPECT_FALSE(files_.is_ordinary_file(dir_, "con.cbl"));
}

// The cases sit at the edges of the rule. "NUL .CBL" is cut at the period to "NUL " and trimmed to
// "NUL"; "COM0" fails the digit range 1 to 9, "COM10" the length of four, and "NULL" the
// comparison of the whole word.
TEST(Win32PathTest, DeviceNames) {
  struct Case {
    const char* name;
    bool device;
  } cases[] = {
      {"NUL", true},          {"nul", true},       {"CON.CBL", true},  {"aux.cpy", true},
      {"PRN", true},          {"COM1", true},      {"LPT9.TXT", true}, {"NUL .CBL", true},
      {"CONIN$", true},       {"COM0", false},     {"COM10", false},   {"NULL.CBL", false},
      {"CONSOLE.CBL", false}, {"XNUL.CBL", false}, {"PGA.CBL", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_device_name(c.name), c.device) << c.name;
}

// A separator already there is kept as given, but one that has to be added is a backslash:
// "C:/SRC" becomes "C:/SRC\AA.CBL".
TEST(Win32PathTest, JoinKeepsTheSeparatorGivenAndLeavesABareDriveRelative) {
  struct Case {
    const char* directory;
    const char* joined;
  } cases[] = {
      {"", "AA.CBL"},
      {"C:", "C:AA.CBL"},
      {"C:\\", "C:\\AA.CBL"},
      {"C:/", "C:/AA.CBL"},
      {"C:\\SRC", "C:\\SRC\\AA.CBL"},
      {"C:/SRC", "C:/SRC\\AA.CBL"},
      {"C:/SRC/", "C:/SRC/AA.CBL"},
      {"..\\SRC", "..\\SRC\\AA.CBL"},
      {"/", "/AA.CBL"},
  };
  for (const Case& c : cases) EXPECT_EQ(join_path(c.directory, "AA.CBL"), c.joined) << c.directory;
}

TEST_F(Win32FileSystemTest, InputIsReadWhole) {
  // Far larger than the 4096-byte buffer below, so the content has to be put together from at
  // least 25 reads.
  std::string content(100000, 'x');
  content[0] = '\x1a';  // bytes pass unchanged: no text mode
  content[1] = '\r';
  write("PGA.CBL", content);
  OpenResult opened = OpenResult::kOk;
  std::unique_ptr<InputFile> input = files_.open_reader(with_slashes(path("PGA.CBL")), &opened);
  ASSERT_EQ(opened, OpenResult::kOk);
  std::string got;
  char buffer[4096];
  std::string error;
  long count;
  while ((count = input->read(buffer, sizeof buffer, &error)) > 0) got.append(buffer, count);
  // The loop ends on zero and on a negative count alike; this tells the end of the file from a
  // failed read.
  EXPECT_EQ(count, 0) << error;
  EXPECT_EQ(got, content);
}

// A directory fails to open with an access error, yet must not count as kPermissionDenied:
// open_for_reading looks at its attributes first. NUL does open, and is turned away because its
// handle is not a disk file.
TEST_F(Win32FileSystemTest, InputThatIsNotAFileDoesNotOpen) {
  ASSERT_TRUE(::CreateDirectoryA(path("SUB.CBL").c_str(), nullptr));
  const struct {
    std::string path;
    OpenResult result;
  } cases[] = {
      {path("GONE.CBL"), OpenResult::kNotFound},
      {path("NOSUCH\\GONE.CBL"), OpenResult::kNotFound},
      {path("SUB.CBL"), OpenResult::kOtherError},
      {"NUL", OpenResult::kOtherError},
  };
  for (const auto& c : cases) {
    // Starts as kOk, a value no case expects, so the result compared must have been set by
    // open_reader.
    OpenResult opened = OpenResult::kOk;
    EXPECT_EQ(files_.open_reader(c.path, &opened), nullptr) << c.path;
    EXPECT_EQ(opened, c.result) << c.path;
  }
}

TEST_F(Win32FileSystemTest, OutputReplacesTheOldFileAndLeavesNoTemporaryFile) {
  write("AA.MUG", "old matrix");
  std::string error;
  // With forward slashes the directory part must still be found, or the temporary file would not
  // land beside AA.MUG.
  std::unique_ptr<WritableFile> output = files_.create_output(with_slashes(path("AA.MUG")), &error);
  ASSERT_TRUE(output) << error;
  std::vector<std::string> during = entries();
  ASSERT_EQ(during.size(), 2u) << "the temporary file stands beside the final one";
  for (const std::string& name : during) {
    if (name != "AA.MUG") {
      // The temporary file is created hidden, and is_ordinary_file refuses hidden files.
      EXPECT_FALSE(files_.is_ordinary_file(dir_, name)) << "found by a search";
    }
  }
  ASSERT_TRUE(output->write("line 1\r\n", &error)) << error;
  ASSERT_TRUE(output->write("line 2\r\n", &error)) << error;
  EXPECT_EQ(read("AA.MUG"), "old matrix") << "replaced only when complete";
  ASSERT_TRUE(output->commit(&error)) << error;
  EXPECT_EQ(read("AA.MUG"), "line 1\r\nline 2\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"AA.MUG"});
  // put_in_place sets the temporary file's attributes anew before the move, which drops the hidden
  // one unless the replaced file had it.
  EXPECT_TRUE(files_.is_ordinary_file(dir_, "AA.MUG")) << "the matrix must not stay hidden";
}

// With no file of that name there is nothing for ReplaceFile to replace, so commit goes straight
// to MoveFileEx.
TEST_F(Win32FileSystemTest, OutputIsCreatedWhereANewNameSays) {
  std::string error;
  std::unique_ptr<WritableFile> output = files_.create_output(path("NEW.MUG"), &error);
  ASSERT_TRUE(output) << error;
  ASSERT_TRUE(output->write("x\r\n", &error)) << error;
  ASSERT_TRUE(output->commit(&error)) << error;
  EXPECT_EQ(read("NEW.MUG"), "x\r\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"NEW.MUG"});
}

TEST_F(Win32FileSystemTest, AbandonedOutputKeepsTheOldFile) {
  write("AA.MUG", "old matrix");
  std::string error;
  std::unique_ptr<WritableFile> output = files_.create_output(path("AA.MUG"), &error);
  ASSERT_TRUE(output) << error;
  ASSERT_TRUE(output->write("half", &error)) << error;
  // Destroying the output without a commit closes the handle and deletes the temporary file; the
  // final name was never touched.
  output.reset();
  EXPECT_EQ(read("AA.MUG"), "old matrix");
  EXPECT_EQ(entries(), std::vector<std::string>{"AA.MUG"});
}

TEST_F(Win32FileSystemTest, OutputInAMissingDirectoryFailsWithAReason) {
  std::string error;
  EXPECT_EQ(files_.create_output(path("NOSUCH\\AA.MUG"), &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(entries().empty());
}

TEST_F(Win32FileSystemTest, ReadOnlyOutputIsNotReplaced) {
  write("AA.MUG", "old matrix");
  ASSERT_TRUE(tree_.set_attribute("AA.MUG", FILE_ATTRIBUTE_READONLY));
  std::string error;
  // Refused in open before a temporary file is created, so the listing below holds the old file
  // alone.
  EXPECT_EQ(files_.create_output(path("AA.MUG"), &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(read("AA.MUG"), "old matrix");
  EXPECT_EQ(entries(), std::vector<std::string>{"AA.MUG"});
}

TEST_F(Win32FileSystemTest, OutputOverADirectoryFailsAndLeavesNothingBehind) {
  ASSERT_TRUE(::CreateDirectoryA(path("AA.MUG").c_str(), nullptr));
  std::string error;
  // Told at the open, before anything is written.
  EXPECT_EQ(files_.create_output(path("AA.MUG"), &error), nullptr);
  EXPECT_EQ(error, "Is a directory");
  // A closing separator is enough to be refused as a directory, whatever the attributes say.
  EXPECT_EQ(files_.create_output(path("AA.MUG") + "\\", &error), nullptr);
  EXPECT_EQ(error, "Is a directory");
  EXPECT_EQ(entries(), std::vector<std::string>{"AA.MUG"});
  EXPECT_NE(::GetFileAttributesA(path("AA.MUG").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

// The other side of the replacement test: the hidden attribute is among those put_in_place copies
// from the old file, so here it must survive.
TEST_F(Win32FileSystemTest, OutputKeepsTheAttributesOfTheFileItReplaces) {
  write("AA.MUG", "old matrix");
  ASSERT_TRUE(tree_.set_attribute("AA.MUG", FILE_ATTRIBUTE_HIDDEN));
  std::string error;
  std::unique_ptr<WritableFile> output = files_.create_output(path("AA.MUG"), &error);
  ASSERT_TRUE(output) << error;
  ASSERT_TRUE(output->write("new matrix", &error)) << error;
  ASSERT_TRUE(output->commit(&error)) << error;
  EXPECT_EQ(read("AA.MUG"), "new matrix");
  EXPECT_NE(::GetFileAttributesA(path("AA.MUG").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(entries(), std::vector<std::string>{"AA.MUG"});
}

TEST_F(Win32FileSystemTest, ATemporaryThatCannotBeCreatedNamesItsDirectory) {
  std::string error;
  EXPECT_EQ(files_.create_output(path("NOSUCH\\AA.MUG"), &error), nullptr);
  // rfind from position 0 finds the text only at the very start, so this is a prefix test. What
  // follows is the system's own wording, which is not compared.
  EXPECT_EQ(error.rfind("cannot create a file in " + path("NOSUCH\\") + ": ", 0), 0u) << error;
}

TEST_F(Win32FileSystemTest, InputIsReadToItsSizeAtOpen) {
  write("IN.CBL", std::string(100, 'a'));
  OpenResult opened = OpenResult::kOk;
  std::unique_ptr<InputFile> input = files_.open_reader(path("IN.CBL"), &opened);
  ASSERT_EQ(opened, OpenResult::kOk);
  // Opening for append succeeds while the reader is open because the reader shares writing, and
  // this handle in turn shares reading.
  HANDLE grow =
      ::CreateFileA(path("IN.CBL").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(grow, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(grow, "bbbbb", 5, &written, nullptr));
  ::CloseHandle(grow);
  std::string content;
  // 100 is not a multiple of 16: after six full buffers 4 bytes remain, so the limit falls inside
  // a buffer and the appended bytes must not fill it up.
  char buffer[16];
  std::string error;
  for (long count; (count = input->read(buffer, sizeof buffer, &error)) > 0;) {
    content.append(buffer, static_cast<std::size_t>(count));
  }
  std::uint64_t size = 0;
  EXPECT_EQ(content, std::string(100, 'a'));
  // The file is 105 bytes long by now. The input reports that there was more, and gives the size
  // it had at open, not the present one.
  EXPECT_TRUE(input->held_more(&size));
  EXPECT_EQ(size, 100u);
}

}  // namespace
}  // namespace mbrgrid
