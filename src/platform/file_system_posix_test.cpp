// The file system over a real temporary directory: what the wildcard search
// finds there, and how the output file replaces its predecessor or leaves it
// alone when something fails.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_system_posix.h"
#include "support/temp_directory_posix.h"

namespace mbrgrid {
namespace {

namespace fs = std::filesystem;

using OpenUnnamed = int (*)(int, mode_t);

// Most output tests follow one path: put a file in the tree, take an output from create_output,
// write, commit, then check the content and that no temporary lies beside it. The fixture holds
// the tree, the process-wide file system and the last error text. CarefulOutputTest adds a second
// file system whose open and sync calls a test can replace. InjectedCalls supplies those calls and
// keeps its settings in static members, so a test sets them before it writes and puts its failure
// flags back afterwards. Signals are tried in forked children, because they may end the process.
// The last fixtures cover inputs that grow and outputs that are not regular files.
class PosixOutputTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tree.ok()); }

  // Stops at the first step that fails, so `error` holds that step's reason. The output is
  // destroyed on return, so an uncommitted one has already been given up when the test looks at
  // the tree.
  bool write_file(const std::string& path, const std::string& content) {
    error.clear();
    std::unique_ptr<WritableFile> output = files.create_output(path, &error);
    return output && output->write(content, &error) && output->commit(&error);
  }

  TempDirectory tree;
  FileSystem& files = system_file_system();
  std::string error;
};

TEST_F(PosixOutputTest, ReplacesAnExistingFileWithOrdinaryPermissions) {
  // The old content is far longer than the five new bytes, so a file overwritten in place without
  // being cut short would show a tail of x.
  tree.write("AA.MUG", std::string(5000, 'x'));
  ASSERT_TRUE(write_file(tree.path("AA.MUG"), "new\r\n")) << error;
  EXPECT_EQ(tree.read("AA.MUG"), "new\r\n");
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});

  // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the mode expected below is 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info;
  ASSERT_EQ(::stat(tree.path("AA.MUG").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(PosixOutputTest, ALargeReplacedFileGoesWithNothingLeftBehind) {
  // Large enough to be freed apart from the run; sparse, so cheap to make.
  {
    std::ofstream old(tree.path("AA.MUG"), std::ios::binary);
    // Seeking to one byte before 64 MiB and writing a single byte gives a size of 67108864 bytes
    // with almost no data stored, where the file system supports holes.
    old.seekp((std::streamoff{64} << 20) - 1);
    old.put('x');
  }
  // A descriptor of the test's own sees the replaced file unlinked.
  const int old_fd = ::open(tree.path("AA.MUG").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(old_fd, 0);
  ASSERT_TRUE(write_file(tree.path("AA.MUG"), "new\r\n")) << error;
  EXPECT_EQ(tree.read("AA.MUG"), "new\r\n");
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
  struct stat info;
  // Asks the old descriptor and not the path, which by now leads to the new file. A link count of
  // 0 means the last name of the old file is gone, while the descriptor still keeps its inode
  // alive.
  ASSERT_EQ(::fstat(old_fd, &info), 0);
  EXPECT_EQ(info.st_nlink, 0u);
  ::close(old_fd);
  // No child of this process is left to wait for.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  // ECHILD means there is no child at all, neither running nor ended and uncollected. A child
  // still at work would have made waitpid return 0.
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(PosixOutputTest, ANameNearTheLengthLimitCanBeWritten) {
  // 250 + 4 = 254 bytes, one below the usual limit of 255 for a name. A temporary named by adding
  // a few characters to this name would not fit.
  std::string name = std::string(250, 'N') + ".MUG";
  ASSERT_TRUE(write_file(tree.path(name), "new\r\n")) << error;
  EXPECT_EQ(tree.read(name), "new\r\n");
  EXPECT_EQ(tree.entries(), std::vector<std::string>{name});
}

TEST_F(PosixOutputTest, AbandonedOutputLeavesThePreviousFileAndNoTemporary) {
  tree.write("AA.MUG", "previous\r\n");
  std::unique_ptr<WritableFile> output = files.create_output(tree.path("AA.MUG"), &error);
  ASSERT_TRUE(output) << error;
  ASSERT_TRUE(output->write("half a matr", &error)) << error;
  // Destroying the output without a commit is what gives it up; no other call is needed to drop
  // the half-written content.
  output.reset();
  EXPECT_EQ(tree.read("AA.MUG"), "previous\r\n");
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
}

TEST_F(PosixOutputTest, AFailedWriteLeavesThePreviousFile) {
  tree.write("AA.MUG", "previous\r\n");
  std::unique_ptr<WritableFile> output = files.create_output(tree.path("AA.MUG"), &error);
  ASSERT_TRUE(output) << error;
  // A file size limit makes the writes past it fail, as a full disk does.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without privilege. The 100 bytes
  // written below cross the 16 allowed.
  small.rlim_cur = 16;
  // By default SIGXFSZ ends the process. Ignored, it leaves the write to fail with EFBIG, whose
  // text is expected below. Limit and handler are both put back before the checks, since they hold
  // for the whole test process.
  auto saved_handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = output->write(std::string(100, 'm'), &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, saved_handler);

  EXPECT_FALSE(written);
  EXPECT_EQ(error, "File too large");
  output.reset();
  EXPECT_EQ(tree.read("AA.MUG"), "previous\r\n");
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
}

TEST_F(PosixOutputTest, AFailedRenameLeavesNoTemporary) {
  fs::create_directory(tree.path("AA.MUG"));
  // The file inside makes the directory non-empty and later shows that the failed output neither
  // replaced nor emptied it.
  tree.write("AA.MUG/inside", "kept");
  EXPECT_FALSE(write_file(tree.path("AA.MUG"), "new\r\n"));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
  EXPECT_EQ(tree.read("AA.MUG/inside"), "kept");
}

TEST_F(PosixOutputTest, AMissingDirectoryIsReported) {
  EXPECT_EQ(files.create_output(tree.path("nodir/AA.MUG"), &error), nullptr);
  EXPECT_EQ(error,
            "cannot create a file in " + tree.path("nodir/") + ": No such file or directory");
}

TEST_F(PosixOutputTest, AReadOnlyDirectoryKeepsItsFile) {
  fs::create_directory(tree.path("ro"));
  tree.write("ro/AA.MUG", "previous\r\n");
  fs::permissions(tree.path("ro"), fs::perms::owner_read | fs::perms::owner_exec);
  // Root may write in spite of the mode set above, and the output would then rightly succeed, so
  // the test is skipped for such a user.
  if (::access(tree.path("ro").c_str(), W_OK) == 0) {
    GTEST_SKIP() << "permissions do not bind this user";
  }
  EXPECT_FALSE(write_file(tree.path("ro/AA.MUG"), "new\r\n"));
  EXPECT_EQ(error, "cannot create a file in " + tree.path("ro/") + ": Permission denied");
  EXPECT_EQ(tree.read("ro/AA.MUG"), "previous\r\n");
}

// The files of the directory whose names a temporary of ours would have.
std::vector<std::string> temporaries_in(const std::string& directory) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    // rfind with position 0 matches only at the start of the name. The prefix has to stay the one
    // the output gives its named temporaries, or the tests that expect an empty list would prove
    // nothing.
    if (name.rfind(".mbrgrid-", 0) == 0) found.push_back(name);
  }
  return found;
}

// The output's system calls as a test makes them fail: unnamed files refused
// as a file system without them refuses them, and the sync of a directory
// failing. Each sync is recorded with what the final file held at that time.
struct InjectedCalls {
  // EOPNOTSUPP is the refusal after which the output falls back to a named temporary, so tests
  // pass this function to force that path.
  static int refuse_unnamed(int /*directory_fd*/, mode_t /*mode*/) {
    errno = EOPNOTSUPP;
    return -1;
  }
  // Unlike the refusal above, EACCES is final: create_output reports it and does not try a named
  // temporary.
  static int deny_unnamed(int /*directory_fd*/, mode_t /*mode*/) {
    errno = EACCES;
    return -1;
  }
  // Reading the watched path at the moment of the sync shows on which side of the rename the call
  // came: old content before it, new content after it. A path that does not exist yet is recorded
  // with empty content. The record is made before a failure is injected, so failed syncs are
  // listed too.
  static int recording_sync(int fd) {
    struct stat info;
    bool directory = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    std::ifstream in(watched_path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    syncs.push_back((directory ? "directory:" : "file:") + content.str());
    if (directory ? fail_directory_sync : fail_file_sync) {
      errno = EIO;
      return -1;
    }
    return ::fsync(fd);
  }

  // Static because the replaced calls are plain functions with no object to carry state. The
  // values outlive a test, so each test sets those it relies on and clears a failure flag as soon
  // as its write is over.
  static inline std::string watched_path;
  static inline std::vector<std::string> syncs;
  static inline bool fail_directory_sync = false;
  static inline bool fail_file_sync = false;
};

class CarefulOutputTest : public PosixOutputTest {
 protected:
  // May be called again within a test. The assignment destroys the file system of the call before,
  // so the pointer has to move to the new one in the same step.
  void use(OutputCalls calls) {
    owned_ = make_posix_file_system(calls);
    files_under_test_ = owned_.get();
  }
  // Goes through the file system chosen by use(). The inherited write_file keeps to the real
  // system calls even after use(), so a test with injected calls must write with this one.
  bool write_with(const std::string& path, const std::string& content) {
    error.clear();
    std::unique_ptr<WritableFile> output = files_under_test_->create_output(path, &error);
    return output && output->write(content, &error) && output->commit(&error);
  }

  std::unique_ptr<FileSystem> owned_;
  FileSystem* files_under_test_ = &system_file_system();
};

struct LinkCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> links;  // link, target ("@" = the tree root)
  const char* written;                                     // where the content lands
};

// googletest finds this overload by the argument's type and prints the label in its messages
// instead of the bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.label;
}

class LinkedOutputTest : public CarefulOutputTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(LinkedOutputTest, IsWrittenThroughTheLinkWhichStays) {
  fs::create_directory(tree.path("real"));
  fs::create_directory(tree.path("sub"));
  tree.write("real/REAL.MUG", "previous\r\n");
  for (const auto& [link, target] : GetParam().links) {
    // A link's target is stored as plain text, so an absolute one can only be built once the root
    // is known: "@/real/REAL.MUG" becomes the root followed by "/real/REAL.MUG". Other targets
    // stay relative to the directory of their link.
    std::string resolved = target[0] == '@' ? tree.root() + target.substr(1) : target;
    fs::create_symlink(resolved, tree.path(link));
  }
  ASSERT_TRUE(write_file(tree.path("AA.MUG"), "new\r\n")) << error;
  EXPECT_TRUE(fs::is_symlink(tree.path("AA.MUG")));
  EXPECT_EQ(tree.read(GetParam().written), "new\r\n");
  EXPECT_EQ(tree.read("AA.MUG"), "new\r\n");
  // The empty name stands for the root itself. All three directories are searched because a
  // temporary could be left beside the first link, beside a link further on or beside the final
  // file.
  for (const char* directory : {"", "real", "sub"}) {
    EXPECT_EQ(temporaries_in(tree.path(directory)), std::vector<std::string>{}) << directory;
  }
}

// The labels become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Links, LinkedOutputTest,
    testing::Values(LinkCase{"Relative", {{"AA.MUG", "real/REAL.MUG"}}, "real/REAL.MUG"},
                    LinkCase{"Absolute", {{"AA.MUG", "@/real/REAL.MUG"}}, "real/REAL.MUG"},
                    // The second link's target counts from its own directory.
                    LinkCase{"Chain",
                             {{"AA.MUG", "sub/HOP.MUG"}, {"sub/HOP.MUG", "../real/REAL.MUG"}},
                             "real/REAL.MUG"},
                    LinkCase{"ToAFileNotYetThere", {{"AA.MUG", "real/NEW.MUG"}}, "real/NEW.MUG"}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.label); });

TEST_F(CarefulOutputTest, ALinkLoopIsReportedAndChangesNothing) {
  fs::create_symlink("BB.MUG", tree.path("AA.MUG"));
  fs::create_symlink("AA.MUG", tree.path("BB.MUG"));
  EXPECT_FALSE(write_file(tree.path("AA.MUG"), "new\r\n"));
  EXPECT_EQ(error, "Too many levels of symbolic links");
  EXPECT_EQ(tree.entries(), (std::vector<std::string>{"AA.MUG", "BB.MUG"}));
}

TEST_F(CarefulOutputTest, TheReplacedFilesModeIsKept) {
  // Under the usual mask of 022 a new file would get 0644, which is not in this list, so a pass
  // shows the mode was carried over. 0660 also shows that the mask does not cut it, as it would
  // cut a mode merely passed to open.
  for (mode_t mode : {0600, 0640, 0604, 0660, 0755}) {
    SCOPED_TRACE(mode);
    tree.write("AA.MUG", "previous\r\n");
    ASSERT_EQ(::chmod(tree.path("AA.MUG").c_str(), mode), 0);
    ASSERT_TRUE(write_file(tree.path("AA.MUG"), "new\r\n")) << error;
    struct stat info;
    ASSERT_EQ(::stat(tree.path("AA.MUG").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
}

// A group the file may be given other than the user's own: any, for root;
// otherwise one of the user's supplementary groups.
bool other_group(gid_t* group) {
  if (::geteuid() == 0) {
    *group = 65534;
    return true;
  }
  gid_t groups[64];
  // With more than 64 groups getgroups returns -1, the loop does not run, and the test that asked
  // is skipped.
  int count = ::getgroups(64, groups);
  for (int i = 0; i < count; ++i) {
    if (groups[i] != ::getegid()) {
      *group = groups[i];
      return true;
    }
  }
  return false;
}

TEST_F(CarefulOutputTest, TheReplacedFilesGroupIsKept) {
  gid_t group = 0;
  if (!other_group(&group)) GTEST_SKIP() << "the user is in no group but its own";
  tree.write("AA.MUG", "previous\r\n");
  // An owner of -1 leaves the owner as it is, so only the group changes, which a plain user may do
  // for a group it belongs to.
  ASSERT_EQ(::chown(tree.path("AA.MUG").c_str(), static_cast<uid_t>(-1), group), 0);
  ASSERT_TRUE(write_file(tree.path("AA.MUG"), "new\r\n")) << error;
  struct stat info;
  ASSERT_EQ(::stat(tree.path("AA.MUG").c_str(), &info), 0);
  EXPECT_EQ(info.st_gid, group);
}

// An access ACL as the kernel stores it: the owner rw, user 65534 r, the
// group r, the mask r, others nothing.
std::string access_acl() {
  // The fields take 2 + 2 + 4 = 8 bytes without padding, so the array can be copied as it lies in
  // memory. With the 4-byte version before it the value has 4 + 5 * 8 = 44 bytes. Only the second
  // entry names a user; the others carry 0xFFFFFFFF for no id.
  struct Entry {
    std::uint16_t tag;
    std::uint16_t perm;
    std::uint32_t id;
  };
  const std::uint32_t version = 2;
  const Entry entries[] = {{0x01, 6, 0xFFFFFFFF},
                           {0x02, 4, 65534},
                           {0x04, 4, 0xFFFFFFFF},
                           {0x10, 4, 0xFFFFFFFF},
                           {0x20, 0, 0xFFFFFFFF}};
  std::string value(reinterpret_cast<const char*>(&version), sizeof version);
  value.append(reinterpret_cast<const char*>(entries), sizeof entries);
  return value;
}

std::string attribute(const std::string& path, const char* name) {
  char value[256];
  ssize_t length = ::getxattr(path.c_str(), name, value, sizeof value);
  // A missing attribute, or one longer than the buffer, gives a text that equals none of the
  // values expected, so the comparison fails with something readable.
  return length < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(length));
}

TEST_F(CarefulOutputTest, TheReplacedFilesExtendedAttributesAndAclAreKept) {
  tree.write("AA.MUG", "previous\r\n");
  const std::string path = tree.path("AA.MUG");
  if (::setxattr(path.c_str(), "user.owner-note", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  }
  const std::string acl = access_acl();
  // A file system may hold user attributes and still refuse ACLs, so the ACL is checked only where
  // it could be set.
  bool have_acl =
      ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  ASSERT_TRUE(write_file(path, "new\r\n")) << error;
  EXPECT_EQ(tree.read("AA.MUG"), "new\r\n");
  EXPECT_EQ(attribute(path, "user.owner-note"), "kept");
  if (have_acl) {
    EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);  // the group bits show the mask
  }
}

TEST_F(CarefulOutputTest, TheDirectoryIsSyncedAfterTheRename) {
  use(OutputCalls{system_output_calls().open_unnamed, InjectedCalls::recording_sync});
  tree.write("AA.MUG", "previous\r\n");
  InjectedCalls::watched_path = tree.path("AA.MUG");
  InjectedCalls::syncs.clear();
  InjectedCalls::fail_directory_sync = false;
  ASSERT_TRUE(write_with(tree.path("AA.MUG"), "new\r\n")) << error;
  // The file must be synced while its final name still holds the old content, and the directory
  // once the name holds the new. A directory synced ahead of the rename would be recorded as
  // "directory:previous".
  EXPECT_EQ(InjectedCalls::syncs,
            (std::vector<std::string>{"file:previous\r\n", "directory:new\r\n"}));
}

TEST_F(CarefulOutputTest, AFailedDirectorySyncIsAFailure) {
  use(OutputCalls{system_output_calls().open_unnamed, InjectedCalls::recording_sync});
  InjectedCalls::watched_path = tree.path("AA.MUG");
  InjectedCalls::fail_directory_sync = true;
  EXPECT_FALSE(write_with(tree.path("AA.MUG"), "new\r\n"));
  InjectedCalls::fail_directory_sync = false;
  EXPECT_EQ(error, "cannot sync the directory " + tree.root() + "/: Input/output error");
  // The rename has been done by the time the directory's sync fails, so the new file stays in
  // place although the commit reports a failure.
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
}

TEST_F(CarefulOutputTest, AFailedSyncOfTheNewFileLeavesThePreviousOneAndNoTemporary) {
  // With an unnamed temporary and with a named one.
  for (auto open_unnamed : {system_output_calls().open_unnamed, InjectedCalls::refuse_unnamed}) {
    // Each round starts with a new file system, a restored previous file and an empty record, so
    // what the unnamed temporary did cannot hide a fault with the named one.
    use(OutputCalls{open_unnamed, InjectedCalls::recording_sync});
    tree.write("AA.MUG", "previous\r\n");
    InjectedCalls::watched_path = tree.path("AA.MUG");
    InjectedCalls::syncs.clear();
    InjectedCalls::fail_file_sync = true;
    EXPECT_FALSE(write_with(tree.path("AA.MUG"), "new\r\n"));
    InjectedCalls::fail_file_sync = false;
    EXPECT_EQ(error, "Input/output error");
    // The directory is not synced for a file that was not put in place.
    EXPECT_EQ(InjectedCalls::syncs, std::vector<std::string>{"file:previous\r\n"});
    EXPECT_EQ(tree.read("AA.MUG"), "previous\r\n");
    EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
  }
}

TEST_F(CarefulOutputTest, TheTemporaryHasNoNameWhileWrittenWhereTheFileSystemAllows) {
  tree.write("AA.MUG", "previous\r\n");
  std::unique_ptr<WritableFile> output = files.create_output(tree.path("AA.MUG"), &error);
  ASSERT_TRUE(output) << error;
  ASSERT_TRUE(output->write("half", &error)) << error;
  // Nothing to leave behind, whatever ends the process now.
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
  ASSERT_TRUE(output->commit(&error)) << error;
  EXPECT_EQ(tree.read("AA.MUG"), "half");
}

TEST_F(CarefulOutputTest, WithoutUnnamedFilesANamedTemporaryIsUsedAndRemoved) {
  use(OutputCalls{InjectedCalls::refuse_unnamed, ::fsync});
  tree.write("AA.MUG", "previous\r\n");
  ASSERT_EQ(::chmod(tree.path("AA.MUG").c_str(), 0600), 0);
  std::unique_ptr<WritableFile> output =
      files_under_test_->create_output(tree.path("AA.MUG"), &error);
  ASSERT_TRUE(output) << error;
  // While the output is open its temporary is visible, and it lies in the directory of the final
  // file, where a rename can put it in place.
  EXPECT_EQ(temporaries_in(tree.root()).size(), 1u);
  ASSERT_TRUE(output->write("new\r\n", &error)) << error;
  ASSERT_TRUE(output->commit(&error)) << error;
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
  EXPECT_EQ(tree.read("AA.MUG"), "new\r\n");
  struct stat info;
  ASSERT_EQ(::stat(tree.path("AA.MUG").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(CarefulOutputTest, ATemporaryThatCannotBeCreatedNamesItsDirectory) {
  use(OutputCalls{InjectedCalls::deny_unnamed, ::fsync});
  // The directory itself can be written, so falling back to a named temporary would have succeeded
  // here. A null result shows that it was not tried.
  EXPECT_EQ(files_under_test_->create_output(tree.path("AA.MUG"), &error), nullptr);
  EXPECT_EQ(error, "cannot create a file in " + tree.root() + "/: Permission denied");
}

TEST_F(CarefulOutputTest, ANameNearPathMaxCanBeWritten) {
  // Directories of 200 characters up to a path of PATH_MAX - 1 bytes with
  // the file's name: a temporary's longer name would not fit beside it.
  std::string directory = tree.root();
  const std::string name = "AA.MUG";
  // With PATH_MAX at 4096 the loop adds 201 bytes at a time until the directory has at least 3887.
  // A root of 20 bytes grows to 4040, and the last component then gets 4095 - 4040 - 2 - 6 = 47
  // characters. The loop stops at 4087 at the latest, so that subtraction cannot wrap.
  while (directory.size() + 1 + 200 + 1 + name.size() < PATH_MAX - 1) {
    directory += "/" + std::string(200, 'd');
  }
  directory += "/" + std::string(PATH_MAX - 1 - directory.size() - 2 - name.size(), 'e');
  ASSERT_TRUE(fs::create_directories(directory));
  const std::string path = directory + "/" + name;
  ASSERT_EQ(path.size(), static_cast<std::size_t>(PATH_MAX - 1));
  for (OpenUnnamed open_unnamed :
       {system_output_calls().open_unnamed, &InjectedCalls::refuse_unnamed}) {
    use(OutputCalls{open_unnamed, ::fsync});
    // The first round creates the file and the second replaces it, so both cases are tried at this
    // length.
    ASSERT_TRUE(write_with(path, "new\r\n")) << error;
    std::ifstream in(path, std::ios::binary);
    std::string content;
    std::getline(in, content);
    // getline takes the line feed away but leaves the carriage return.
    EXPECT_EQ(content, "new\r");
  }
}

// Every descriptor of this process open on a file of the tree.
std::vector<int> descriptors_into(const std::string& root) {
  std::vector<int> found;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    // Each entry is a link whose text is the path of the open file. One that cannot be read gives
    // an empty path, which does not match, instead of an exception. The descriptor of this
    // iteration itself points under /proc and so is not counted.
    if (fs::read_symlink(entry.path(), ignored).string().rfind(root, 0) == 0) {
      found.push_back(std::stoi(entry.path().filename().string()));
    }
  }
  return found;
}

TEST_F(CarefulOutputTest, EveryDescriptorIsClosedOnExec) {
  tree.write("IN.CBL", "input");
  for (OpenUnnamed open_unnamed :
       {system_output_calls().open_unnamed, &InjectedCalls::refuse_unnamed}) {
    use(OutputCalls{open_unnamed, ::fsync});
    OpenResult opened = OpenResult::kOk;
    std::unique_ptr<InputFile> input = files_under_test_->open_reader(tree.path("IN.CBL"), &opened);
    ASSERT_EQ(opened, OpenResult::kOk);
    std::unique_ptr<WritableFile> output =
        files_under_test_->create_output(tree.path("AA.MUG"), &error);
    ASSERT_TRUE(output) << error;
    // Taken while the input and the output are both still open, since either would close its
    // descriptors when destroyed.
    std::vector<int> open = descriptors_into(tree.root());
    // The input, the output and its directory.
    EXPECT_GE(open.size(), 3u);
    for (int fd : open) EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << fd;
  }
}

// Runs the output in a child process that `signal_number` reaches while it
// writes a named temporary; how the child ended.
int end_of_child_signalled(const TempDirectory& tree, int signal_number, bool ignored_by_caller) {
  // A failed expectation in the child would not reach the parent's results, so the child reports
  // by exit status: 2 for create, 3 for the first write, 4 for the rest, 0 for a finished output.
  // It leaves by _exit, which runs no destructors or exit handlers.
  pid_t child = ::fork();
  if (child == 0) {
    // Some of the signals tried, such as SIGQUIT, would otherwise leave a core file.
    struct rlimit no_core {};
    ::setrlimit(RLIMIT_CORE, &no_core);
    // Has to come before install_interrupt_cleanup, so that the signal is already ignored when the
    // handling is installed, as for a program started under nohup.
    if (ignored_by_caller) ::signal(signal_number, SIG_IGN);
    install_interrupt_cleanup();
    auto files = make_posix_file_system(OutputCalls{InjectedCalls::refuse_unnamed, ::fsync});
    std::string error;
    std::unique_ptr<WritableFile> output = files->create_output(tree.path("AA.MUG"), &error);
    if (!output) ::_exit(2);
    if (!output->write("half", &error)) ::_exit(3);
    ::kill(::getpid(), signal_number);
    ::_exit(output->write(" and the rest\r\n", &error) && output->commit(&error) ? 0 : 4);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST_F(CarefulOutputTest, EverySignalThatEndsTheProcessRemovesTheTemporaryFirst) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                            SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(signal_number));
    tree.write("AA.MUG", "previous\r\n");
    int status = end_of_child_signalled(tree, signal_number, false);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    // The process must still end by the very signal it was sent, not by an ordinary exit after the
    // cleanup, so that its caller can tell what ended it.
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
    EXPECT_EQ(tree.read("AA.MUG"), "previous\r\n");
  }
}

TEST_F(CarefulOutputTest, SignalsIgnoredByTheCallerAndSigpipeEndNothing) {
  struct Case {
    int signal_number;
    bool ignored_by_caller;
  };
  // The first two signals are ignored before the start. The last two are not, and their default
  // action would end the process, so a status of 0 shows that the program itself keeps them from
  // doing so.
  for (Case c :
       {Case{SIGHUP, true}, Case{SIGUSR1, true}, Case{SIGPIPE, false}, Case{SIGXFSZ, false}}) {
    SCOPED_TRACE(strsignal(c.signal_number));
    tree.write("AA.MUG", "previous\r\n");
    int status = end_of_child_signalled(tree, c.signal_number, c.ignored_by_caller);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(tree.entries(), std::vector<std::string>{"AA.MUG"});
    EXPECT_EQ(tree.read("AA.MUG"), "half and the rest\r\n");
  }
}

class InputSizeTest : public PosixOutputTest {
 protected:
  std::unique_ptr<InputFile> open(const std::string& name) {
    OpenResult opened = OpenResult::kOk;
    std::unique_ptr<InputFile> input = files.open_reader(tree.path(name), &opened);
    // An ASSERT would need a function returning void, so the tests check the returned pointer
    // themselves before they use it.
    EXPECT_EQ(opened, OpenResult::kOk);
    return input;
  }
  std::string read_all(InputFile& input) {
    std::string content;
    // The buffer is small on purpose: 100 bytes are six full reads and 4 more, so the limit falls
    // inside a buffer and not at its end.
    char buffer[16];
    for (long count; (count = input.read(buffer, sizeof buffer, &error)) > 0;) {
      content.append(buffer, static_cast<std::size_t>(count));
    }
    return content;
  }
};

TEST_F(InputSizeTest, AFileIsReadToItsSizeAtOpenAndTellsWhenItHeldMore) {
  tree.write("IN.CBL", std::string(100, 'a'));
  std::unique_ptr<InputFile> input = open("IN.CBL");
  ASSERT_TRUE(input);
  std::uint64_t size = 0;
  {
    // The file grows after it was opened, so the 50 new bytes lie past the limit set at open. The
    // second open further down sees all 150 and has nothing left over.
    std::ofstream grow(tree.path("IN.CBL"), std::ios::binary | std::ios::app);
    grow << std::string(50, 'b');
  }
  EXPECT_EQ(read_all(*input), std::string(100, 'a'));
  EXPECT_TRUE(input->held_more(&size));
  EXPECT_EQ(size, 100u);

  input = open("IN.CBL");
  ASSERT_TRUE(input);
  EXPECT_EQ(read_all(*input).size(), 150u);
  EXPECT_FALSE(input->held_more(&size));
}

TEST_F(InputSizeTest, AProcFileThatReadsWithoutEndEndsAtOnce) {
  // The kernel gives this file a size of 0 though it has content, so the limit is 0 and the first
  // read ends it. held_more still finds that there was something to read.
  fs::create_symlink("/proc/self/pagemap", tree.path("PAGEMAP.CBL"));
  std::unique_ptr<InputFile> input = open("PAGEMAP.CBL");
  ASSERT_TRUE(input);
  EXPECT_EQ(read_all(*input), "");
  // Starts at 1 so that the 0 expected below must have been stored by held_more.
  std::uint64_t size = 1;
  EXPECT_TRUE(input->held_more(&size));
  EXPECT_EQ(size, 0u);
}

// An output that is not a regular file: a device, a FIFO, a descriptor's
// name under /proc. It is opened and written where it is, never replaced by
// a regular file, and no temporary is made beside it.
class InPlaceOutputTest : public PosixOutputTest {
 protected:
  // A character device of this machine's memory driver, made in the tree.
  bool make_device(const std::string& name, unsigned minor) {
    // Making a device node needs privilege, so callers skip their test when this returns false.
    return ::mknod(tree.path(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
  }
  mode_t type_of(const std::string& name) {
    struct stat info {};
    // lstat, so that a link is reported as a link. A missing name gives 0, which equals none of
    // the types the tests expect.
    if (::lstat(tree.path(name).c_str(), &info) != 0) return 0;
    return info.st_mode & S_IFMT;
  }
};

TEST_F(InPlaceOutputTest, ADeviceIsWrittenInPlaceAlsoThroughALink) {
  if (!make_device("null", 3)) GTEST_SKIP() << "no device nodes can be made here";
  fs::create_symlink("null", tree.path("LINK.MUG"));
  for (const char* name : {"null", "LINK.MUG"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(write_file(tree.path(name), "new\r\n")) << error;
    // An output put in place by a rename would have turned the node into a regular file.
    EXPECT_EQ(type_of("null"), S_IFCHR);
    EXPECT_EQ(type_of("LINK.MUG"), S_IFLNK);
    EXPECT_EQ(temporaries_in(tree.root()), std::vector<std::string>{});
  }
}

TEST_F(InPlaceOutputTest, AFullDeviceFailsWithTheReasonAndStays) {
  if (!make_device("full", 7)) GTEST_SKIP() << "no device nodes can be made here";
  EXPECT_FALSE(write_file(tree.path("full"), "new\r\n"));
  EXPECT_EQ(error, "No space left on device");
  EXPECT_EQ(type_of("full"), S_IFCHR);
  EXPECT_EQ(temporaries_in(tree.root()), std::vector<std::string>{});
}

TEST_F(InPlaceOutputTest, AReaderOfAFifoGetsTheOutput) {
  ASSERT_EQ(::mkfifo(tree.path("fifo").c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO to read waits for a writer, so the reader needs a thread of its own. It reads
  // until the writing end is closed, and `received` may be looked at only after the join.
  std::thread reader([&] {
    std::ifstream in(tree.path("fifo"), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    received = content.str();
  });
  EXPECT_TRUE(write_file(tree.path("fifo"), "new\r\n")) << error;
  reader.join();
  EXPECT_EQ(received, "new\r\n");
  EXPECT_EQ(type_of("fifo"), S_IFIFO);
  EXPECT_EQ(temporaries_in(tree.root()), std::vector<std::string>{});
}

TEST_F(InPlaceOutputTest, ADescriptorNamedUnderProcIsWritten) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The link under /proc stands for a pipe and its text is no usable path, so the name has to be
  // opened as it is. Five bytes fit in the pipe's buffer, so no reader has to run meanwhile. The
  // writing end is closed before the read, which would otherwise wait if nothing had been written.
  const bool written = write_file("/proc/self/fd/" + std::to_string(ends[1]), "new\r\n");
  ::close(ends[1]);
  char buffer[16] = {};
  const ssize_t count = ::read(ends[0], buffer, sizeof buffer);
  ::close(ends[0]);
  EXPECT_TRUE(written) << error;
  EXPECT_EQ(std::string(buffer, count > 0 ? static_cast<std::size_t>(count) : 0), "new\r\n");
}

TEST_F(InPlaceOutputTest, ADirectoryIsNamedAsOne) {
  fs::create_directory(tree.path("dir"));
  // The trailing slash leaves no file name after it, yet the reason given must be the same.
  for (const std::string name : {"dir", "dir/"}) {
    EXPECT_FALSE(write_file(tree.path(name), "new\r\n")) << name;
    EXPECT_EQ(error, "Is a directory") << name;
  }
  EXPECT_EQ(tree.entries(), std::vector<std::string>{"dir"});
}

}  // namespace
}  // namespace mbrgrid
