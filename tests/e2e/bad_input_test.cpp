// The built binary against what it may meet on a shared machine: binary and
// huge files, files it may not read, things that are not files, files that
// change or vanish while it runs, a matrix it cannot write, and interrupts.
// Whatever happens, the run ends, says what went wrong, and the previous
// matrix is either replaced whole or left exactly as it was, with no
// temporary file left beside it.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "background_run.h"
#include "e2e_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define MBRGRID_E2E_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MBRGRID_E2E_SANITIZED 1
#endif
#endif

namespace mbrgrid::e2e {
namespace {

namespace fs = std::filesystem;

constexpr long long kRecord = 80;
constexpr long long kMiB = 1024 * 1024;
// Sizes of files without line ends, in whole records.
constexpr long long records_of(long long bytes) {
  return (bytes + kRecord - 1) / kRecord * kRecord;
}
#ifdef MBRGRID_E2E_SANITIZED
// The sanitized binary reads about ten times slower: its runs over huge files
// are kept shorter. The memory bound is shown by the plain build.
constexpr long long kHugeFileBytes = records_of(256 * kMiB);
constexpr long long kLongReadBytes = records_of(64 * kMiB);
#else
// Past 2 GiB, so that no count of bytes or records can hide in 31 bits.
constexpr long long kHugeFileBytes = records_of(2048 * kMiB + 1);
// Long enough to stop the run while it reads, however fast the reader.
constexpr long long kLongReadBytes = records_of(256 * kMiB);
#endif

const std::string kPrevious = "the previous matrix\r\n";
const std::string kClosingLabel = ">>>>> Output File Name :";
const std::string kNotFound = ">>>>> Tirget File(Source or Copy) not Found\n";

// The name a pattern S/*.CBL gives the matrix.
std::string matrix_name() {
  return "S/" + today() + ".MUG";
}

// One 80-column record without a line end: `text` from column 8.
std::string record(std::string_view text) {
  std::string columns = line(text);
  columns.resize(kRecord, ' ');
  return columns;
}

// The line for a file found but not opened, with the status it gave.
std::string not_open(std::string_view name, std::string_view status) {
  std::string field(name);
  field.resize(32, ' ');
  return " >>> Terget File(" + field + " ) is not OPEN (" + std::string(status) + ")-\n";
}

std::string title(std::string_view counts) {
  return matrix_name() + "," + today() + "," + std::string(counts) + "\r\n";
}

// A file of `size` bytes (a multiple of 80) with no line end: `first` and
// `last` as its first and last records, a hole of NUL bytes between, which
// takes no room on the disk.
void write_sparse(const std::string& path, std::string_view first, std::string_view last,
                  long long size) {
  fs::create_directories(fs::path(path).parent_path());
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::pwrite(fd, first.data(), first.size(), 0), static_cast<ssize_t>(first.size()));
  const long long at = size - static_cast<long long>(last.size());
  ASSERT_EQ(::pwrite(fd, last.data(), last.size(), at), static_cast<ssize_t>(last.size()));
  ::close(fd);
}

std::vector<std::string> temporaries(const Tree& tree, std::string_view directory) {
  std::vector<std::string> found;
  for (const std::string& name : tree.list(directory)) {
    if (name.rfind(".mbrgrid-", 0) == 0) found.push_back(name);
  }
  return found;
}

bool shows_closing_line(const RunResult& run) {
  return run.out.find(kClosingLabel) != std::string::npos;
}

// Every line of our own on stderr names the tool first.
void expect_own_lines(const std::string& err) {
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t end = err.find('\n', start);
    EXPECT_EQ(err.compare(start, 9, "mbrgrid: "), 0) << err;
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

// The offset at which process `pid` reads the file at `path`, or -1 when it
// has no such file open.
long long read_offset(pid_t pid, const std::string& path) {
  std::error_code error;
  const fs::path file = fs::canonical(path, error);
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : fs::directory_iterator(fds, error)) {
    if (fs::read_symlink(entry.path(), error) != file) continue;
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" +
                       entry.path().filename().string());
    std::string key;
    long long offset = -1;
    info >> key >> offset;
    return key == "pos:" ? offset : -1;
  }
  return -1;
}

// Stops `run` while it reads S/BIG.CBL of `size` bytes, with more of the file
// still to read. False when the run could not be caught there.
bool stop_inside_big_file(BackgroundRun& run, const Tree& tree, long long size) {
  if (!run.wait_for_out(">> BIG.CBL")) return false;
  if (!run.stop()) return false;
  long long offset = read_offset(run.pid(), tree.path("S/BIG.CBL"));
  return offset >= 0 && offset < size;
}

TEST(BadInput, BinaryFilesAndNulBytesAreReadAsText) {
  Tree tree;
  std::mt19937 random(7);
  std::string noise;
  for (int i = 0; i < 64 * 1024; ++i) noise.push_back(static_cast<char>(random() & 0xFF));
  tree.write("S/BIN.CBL", noise);
  // NUL is an ordinary character: in the sequence area, as the indicator, and
  // inside a member name.
  const std::string nul6(6, '\0');
  tree.write("S/ZERO.CBL", nul6 + " DATA DIVISION.\n" + nul6 + " COPY A" + std::string(1, '\0') +
                               "B.\n" + nul6 + std::string(1, '\0') + " COPY CC.\n" + nul6 +
                               std::string(1, '\0') + "COPY NOTSEEN.\n");
  tree.write("C/CC.CPY", noise.substr(0, 4096));

  RunResult run = tree.run({"S/*.CBL", "C/*.CPY"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, banner() + progress("BIN.CBL") + progress("ZERO.CBL") + progress("CC.CPY") +
                         closing(matrix_name()));
  EXPECT_EQ(tree.read(matrix_name()), title("003,002") + ",A" + std::string(1, '\0') +
                                          "B     ,CC\r\n"
                                          "BIN     , ,\r\n"
                                          "ZERO    ,D,D\r\n");
  expect_own_lines(run.err);
}

TEST(BadInput, TwoGigabytesWithoutALineEndAreReadInLittleMemory) {
  Tree tree;
  // Records are cut every 80 columns, so the COPY after the hole is still a
  // record of its own, and seen.
  write_sparse(tree.path("S/BIG.CBL"), record("DATA DIVISION."), record("COPY BIGEND."),
               kHugeFileBytes);
  tree.write("C/BIGEND.CPY", "");

  BackgroundRun background(tree, {"S/*.CBL", "C/*.CPY"});
  FinishedRun run = background.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            banner() + progress("BIG.CBL") + progress("BIGEND.CPY") + closing(matrix_name()));
  EXPECT_EQ(tree.read(matrix_name()), title("002,001") + ",BIGEND\r\nBIG     ,D\r\n");
  EXPECT_EQ(run.err, "");
  if (testing_own_binary()) {
    EXPECT_LT(run.peak_rss_kib, 64 * 1024) << "peak resident memory in KiB";
  }
}

TEST(BadInput, UnreadableFilesAreReportedAndSkipped) {
  if (!testing_own_binary()) GTEST_SKIP() << "permission bits are this platform's";
  Tree tree;
  tree.write("S/A.CBL", source({"DATA DIVISION.", "COPY M.", "COPY N."}));
  tree.write("C/M.CPY", source({"COPY HIDDEN."}));
  tree.write("C/N.CPY", "");
  // A directory that may be entered but not listed: its files are not found.
  tree.write("D/X.CPY", "");
  if (!hand_tree_to_unprivileged_user(tree)) GTEST_SKIP() << "no unprivileged user to run as";
  ASSERT_EQ(::chmod(tree.path("C/M.CPY").c_str(), 0), 0);
  ASSERT_EQ(::chmod(tree.path("D").c_str(), 0311), 0);
  RunOptions unprivileged;
  unprivileged.unprivileged = true;

  FinishedRun run = BackgroundRun(tree, {"S/*.CBL", "C/*.CPY"}, unprivileged).finish();
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, banner() + progress("A.CBL") + not_open("M.CPY", "37") + progress("N.CPY") +
                         closing(matrix_name()));
  // M keeps its column: the program copies it. What M copies is unknown.
  EXPECT_EQ(tree.read(matrix_name()), title("002,002") + ",M       ,N\r\nA       ,D,D\r\n");
  expect_own_lines(run.err);

  FinishedRun unlisted = BackgroundRun(tree, {"S/*.CBL", "D/*.CPY"}, unprivileged).finish();
  EXPECT_EQ(unlisted.status, 1);
  EXPECT_EQ(unlisted.out, banner() + progress("A.CBL") + kNotFound);
}

TEST(BadInput, OnlyRegularFilesMatchingThePatternAreRead) {
  if (!testing_own_binary()) GTEST_SKIP() << "FIFOs, sockets and links are this platform's";
  Tree tree;
  tree.write("S/P.CBL", source({"DATA DIVISION.", "COPY M."}));
  tree.write("C/M.CPY", "");
  tree.make_directory("S/DIR.CBL");
  ASSERT_EQ(::mkfifo(tree.path("S/FIFO.CBL").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo(tree.path("C/FIFO.CPY").c_str(), 0644), 0);
  // A socket is bound by path; the path is made relative to stay short.
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const fs::path here = fs::current_path();
  fs::current_path(tree.root());
  std::snprintf(address.sun_path, sizeof address.sun_path, "S/SOCK.CBL");
  int bound = ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
  fs::current_path(here);
  ASSERT_EQ(bound, 0) << std::strerror(errno);
  fs::create_symlink("NOWHERE.CBL", tree.path("S/DANGLE.CBL"));
  fs::create_symlink("LOOP.CBL", tree.path("S/LOOP.CBL"));
  fs::create_symlink("DIR.CBL", tree.path("S/TODIR.CBL"));
  fs::create_symlink("/dev/zero", tree.path("S/ZERO.CBL"));
  fs::create_symlink("/dev/null", tree.path("C/NULL.CPY"));

  // None of them may hold the run (a background run ends by SIGALRM if one
  // does).
  FinishedRun run = BackgroundRun(tree, {"S/*.CBL", "C/*.CPY"}).finish();
  ::close(sock);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, banner() + progress("P.CBL") + progress("M.CPY") + closing(matrix_name()));
  EXPECT_EQ(tree.read(matrix_name()), title("002,001") + ",M\r\nP       ,D\r\n");
  EXPECT_EQ(run.err, "");
}

TEST(BadInput, FilesThatChangeAfterTheSearchAreReportedOrReadAsTheyAre) {
  if (!testing_own_binary()) GTEST_SKIP() << "stops the process by POSIX signals";
  Tree tree;
  write_sparse(tree.path("S/BIG.CBL"), record("DATA DIVISION."), record("COPY LOST."),
               kLongReadBytes);
  tree.write("S/LATE.CBL", source({"DATA DIVISION.", "COPY M."}));
  tree.write("S/SWAP.CBL", source({"DATA DIVISION.", "COPY M."}));
  tree.write("C/M.CPY", "");

  // One thread: the files after BIG.CBL are opened only once it is read.
  // With workers they may be open and read before they change.
  BackgroundRun background(tree, {"--jobs=1", "S/*.CBL", "C/*.CPY"});
  ASSERT_TRUE(stop_inside_big_file(background, tree, kLongReadBytes)) << background.out();
  // All three names are found already. One file is deleted, one replaced by
  // a FIFO, and the one being read shrinks to its first record.
  fs::remove(tree.path("S/LATE.CBL"));
  fs::remove(tree.path("S/SWAP.CBL"));
  ASSERT_EQ(::mkfifo(tree.path("S/SWAP.CBL").c_str(), 0644), 0);
  fs::resize_file(tree.path("S/BIG.CBL"), kRecord);
  background.resume();
  FinishedRun run = background.finish();

  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, banner() + progress("BIG.CBL") + not_open("LATE.CBL", "35") +
                         not_open("SWAP.CBL", "30") + progress("M.CPY") + closing(matrix_name()));
  EXPECT_EQ(tree.read(matrix_name()), title("002,000") + "\r\nBIG\r\n");
  expect_own_lines(run.err);
}

TEST(BadInput, FileThatGrowsWhileReadIsReadToItsSizeAtOpen) {
  if (!testing_own_binary()) GTEST_SKIP() << "stops the process by POSIX signals";
  Tree tree;
  write_sparse(tree.path("S/BIG.CBL"), record("DATA DIVISION."), record(""), kLongReadBytes);
  tree.write("C/GROWN.CPY", "");

  BackgroundRun background(tree, {"S/*.CBL", "C/*.CPY"});
  ASSERT_TRUE(stop_inside_big_file(background, tree, kLongReadBytes)) << background.out();
  {
    std::ofstream grow(tree.path("S/BIG.CBL"), std::ios::binary | std::ios::app);
    grow << record("COPY GROWN.");
  }
  background.resume();
  FinishedRun run = background.finish();

  // What grew is not read: the matrix lacks it, and the status says so.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out,
            banner() + progress("BIG.CBL") + progress("GROWN.CPY") + closing(matrix_name()));
  EXPECT_EQ(tree.read(matrix_name()), title("002,000") + "\r\nBIG\r\n");
  EXPECT_EQ(run.err, "mbrgrid: BIG.CBL held more than its " + std::to_string(kLongReadBytes) +
                         " bytes at open; the rest is not read\n"
                         "mbrgrid: 1 copy-member file is used by no program: GROWN.CPY\n");
}

// A program that copies `count` members.
std::string program_copying(int count) {
  std::string text = line("DATA DIVISION.") + "\n";
  for (int i = 0; i < count; ++i) text += line("COPY M" + std::to_string(1000 + i) + ".") + "\n";
  return text;
}

// The one way a run that cannot write its matrix ends: status 1, no closing
// line, the reason on stderr, the previous file as it was, no temporary file.
void expect_output_failure(const Tree& tree, const RunResult& run, std::string_view reason,
                           std::string_view out, std::string_view matrix_directory = "S") {
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, out);
  EXPECT_FALSE(shows_closing_line(run));
  EXPECT_EQ(run.err, "mbrgrid: cannot write " + matrix_name() + ": " + std::string(reason) + "\n");
  EXPECT_EQ(tree.read(std::string(matrix_directory) + "/" + today() + ".MUG"), kPrevious);
  EXPECT_EQ(temporaries(tree, matrix_directory), std::vector<std::string>{});
}

class OutputFailure : public testing::Test {
 protected:
  void SetUp() override {
    if (!testing_own_binary()) GTEST_SKIP() << "the reasons are this platform's messages";
    // 250 columns: the matrix is longer than 2 KiB, and its heading whole.
    tree_.write("S/P.CBL", program_copying(250));
    tree_.write("C/M.CPY", "");
    tree_.write(matrix_name(), kPrevious);
  }

  const std::string& expected_out() const { return expected_out_; }

  Tree tree_;
  std::string expected_out_ = banner() + progress("P.CBL") + progress("M.CPY");
};

TEST_F(OutputFailure, FileSizeLimit) {
  // 4 blocks of 512 bytes: the console lines fit, the matrix does not.
  RunOptions limited;
  limited.shell_prefix = "ulimit -f 4; ";
  FinishedRun run = BackgroundRun(tree_, {"S/*.CBL", "C/*.CPY"}, limited).finish();
  expect_output_failure(tree_, run, "File too large", expected_out());
}

TEST_F(OutputFailure, ReadOnlyMatrixAndReadOnlyDirectory) {
  if (!hand_tree_to_unprivileged_user(tree_)) GTEST_SKIP() << "no unprivileged user to run as";
  RunOptions unprivileged;
  unprivileged.unprivileged = true;

  ASSERT_EQ(::chmod(tree_.path(matrix_name()).c_str(), 0444), 0);
  FinishedRun read_only_file = BackgroundRun(tree_, {"S/*.CBL", "C/*.CPY"}, unprivileged).finish();
  expect_output_failure(tree_, read_only_file, "Permission denied", expected_out());

  ASSERT_EQ(::chmod(tree_.path(matrix_name()).c_str(), 0644), 0);
  ASSERT_EQ(::chmod(tree_.path("S").c_str(), 0555), 0);
  FinishedRun read_only_directory =
      BackgroundRun(tree_, {"S/*.CBL", "C/*.CPY"}, unprivileged).finish();
  expect_output_failure(tree_, read_only_directory, "cannot create a file in S/: Permission denied",
                        expected_out());
}

TEST_F(OutputFailure, FullDisk) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  // The programs and the matrix live on a small file system of their own.
  fs::rename(tree_.path("S"), tree_.path("S.SAVED"));
  tree_.make_directory("S");
  if (::mount("tmpfs", tree_.path("S").c_str(), "tmpfs", 0, "size=256k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{tree_.path("S")};
  for (const auto& entry : fs::directory_iterator(tree_.path("S.SAVED"))) {
    fs::copy_file(entry.path(), tree_.path("S") / entry.path().filename());
  }
  // Fill what is left, to the last block.
  {
    int fd = ::open(tree_.path("S/FILLER").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }
  RunResult run = tree_.run({"S/*.CBL", "C/*.CPY"});
  expect_output_failure(tree_, run, "No space left on device", expected_out());
}

TEST(BadInput, OutputDirectoryRemovedDuringTheRun) {
  if (!testing_own_binary()) GTEST_SKIP() << "stops the process by POSIX signals";
  Tree tree;
  write_sparse(tree.path("S/BIG.CBL"), record("DATA DIVISION."), record(""), kLongReadBytes);
  tree.write("C/M.CPY", "");
  tree.write(matrix_name(), kPrevious);

  BackgroundRun background(tree, {"S/*.CBL", "C/*.CPY"});
  ASSERT_TRUE(stop_inside_big_file(background, tree, kLongReadBytes)) << background.out();
  // The directory of the matrix goes away; the file being read stays open.
  fs::rename(tree.path("S"), tree.path("MOVED"));
  fs::resize_file(tree.path("MOVED/BIG.CBL"), kRecord);
  background.resume();
  FinishedRun run = background.finish();

  expect_output_failure(tree, run, "cannot create a file in S/: No such file or directory",
                        banner() + progress("BIG.CBL") + progress("M.CPY"), "MOVED");
  EXPECT_FALSE(tree.exists("S"));
}

// Programs, one of which copies X, and X copies members: the matrix has a
// column for each member and X, and a row for each program, 2.4 MB at the
// full size of the tables, so that writing it takes a while.
#ifdef MBRGRID_E2E_SANITIZED
constexpr int kWidePrograms = 100;
constexpr int kWideMembers = 1500;
#else
constexpr int kWidePrograms = 298;
constexpr int kWideMembers = 3998;
#endif

void write_wide_tree(const Tree& tree) {
  tree.write("S/P000.CBL", source({"DATA DIVISION.", "COPY X."}));
  for (int i = 1; i < kWidePrograms; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S/P%03d.CBL", i);
    tree.write(name, "");
  }
  std::string members;
  for (int i = 0; i < kWideMembers; ++i) {
    members += line("COPY M" + std::to_string(10000 + i) + ".") + "\n";
  }
  tree.write("C/X.CPY", members);
}

// The run is stopped as soon as it writes its temporary file; it is sent the
// signal only if, stopped, it still writes it. A run that got past the
// rename first is tried again. Every signal that ends the process and can be
// caught is handled alike; SIGPIPE and SIGXFSZ are ignored and end nothing.
TEST(BadInput, InterruptWhileWritingTheMatrixLeavesThePreviousOne) {
  if (!testing_own_binary()) GTEST_SKIP() << "sends POSIX signals";
  Tree tree;
  write_wide_tree(tree);
  // SIGQUIT would leave a core dump beside the tree.
  RunOptions no_core;
  no_core.shell_prefix = "ulimit -c 0; ";
  for (int signal_number :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF}) {
    SCOPED_TRACE(strsignal(signal_number));
    bool caught = false;
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
      tree.write(matrix_name(), kPrevious);
      BackgroundRun background(tree, {"S/*.CBL", "C/*.CPY"}, no_core);
      caught = background.stop_while_writing_into(tree.path("S"));
      if (caught) background.send(signal_number);
      background.resume();
      FinishedRun run = background.finish();
      EXPECT_EQ(temporaries(tree, "S"), std::vector<std::string>{});
      if (!caught) {
        // Too late: the run put its matrix in place and ended as usual.
        EXPECT_EQ(run.status, 0);
        continue;
      }
      EXPECT_EQ(run.signal, signal_number);
      EXPECT_EQ(run.status, -1);
      EXPECT_FALSE(shows_closing_line(run));
      EXPECT_EQ(tree.read(matrix_name()), kPrevious);
      // The note on the cut heading may have been shown, perhaps in part.
      expect_own_lines(run.err);
    }
    EXPECT_TRUE(caught) << "no run was caught writing its matrix in 20 tries";
  }
}

TEST(BadInput, InterruptWhileReadingLeavesThePreviousMatrix) {
  if (!testing_own_binary()) GTEST_SKIP() << "sends POSIX signals";
  Tree tree;
  write_sparse(tree.path("S/BIG.CBL"), record("DATA DIVISION."), record(""), kLongReadBytes);
  tree.write("C/M.CPY", "");
  tree.write(matrix_name(), kPrevious);

  BackgroundRun background(tree, {"S/*.CBL", "C/*.CPY"});
  ASSERT_TRUE(background.wait_for_out(">> BIG.CBL"));
  background.send(SIGTERM);
  FinishedRun run = background.finish();
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_FALSE(shows_closing_line(run));
  EXPECT_EQ(tree.read(matrix_name()), kPrevious);
  EXPECT_EQ(temporaries(tree, "S"), std::vector<std::string>{});
}

}  // namespace
}  // namespace mbrgrid::e2e
