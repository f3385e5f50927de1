// The built binary and what a user has around it: a matrix name that is a
// link, a matrix with its own permissions, a SIGKILL while it is written, a
// console reader that goes away, a terminal, closed standard streams, and a
// file that reads without end.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "background_run.h"
#include "e2e_support.h"

namespace mbrgrid::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kPrevious = "the previous matrix\r\n";

std::string matrix_name() {
  return "S/" + today() + ".MUG";
}

// One program copying M, which the copy pass finds: a matrix of one cell.
void write_small_tree(const Tree& tree) {
  tree.write("S/P.CBL", source({"DATA DIVISION.", "COPY M."}));
  tree.write("C/M.CPY", "");
}

std::string small_matrix() {
  return matrix_name() + "," + today() + ",002,001\r\n,M\r\nP       ,D\r\n";
}

std::vector<std::string> temporaries(const Tree& tree, std::string_view directory) {
  std::vector<std::string> found;
  for (const std::string& name : tree.list(directory)) {
    if (name.rfind(".mbrgrid-", 0) == 0) found.push_back(name);
  }
  return found;
}

TEST(CarefulOutput, ALinkedMatrixIsWrittenThroughAndKeepsItsMode) {
  if (!testing_own_binary()) GTEST_SKIP() << "symbolic links and modes are this platform's";
  Tree tree;
  write_small_tree(tree);
  tree.write("T/REAL.MUG", kPrevious);
  ASSERT_EQ(::chmod(tree.path("T/REAL.MUG").c_str(), 0600), 0);
  fs::create_symlink("../T/REAL.MUG", tree.path(matrix_name()));

  RunResult run = tree.run({"S/*.CBL", "C/*.CPY"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, banner() + progress("P.CBL") + progress("M.CPY") + closing(matrix_name()));
  EXPECT_TRUE(fs::is_symlink(tree.path(matrix_name())));
  EXPECT_EQ(fs::read_symlink(tree.path(matrix_name())), "../T/REAL.MUG");
  EXPECT_EQ(tree.read("T/REAL.MUG"), small_matrix());
  struct stat info;
  ASSERT_EQ(::stat(tree.path("T/REAL.MUG").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(temporaries(tree, "S"), std::vector<std::string>{});
  EXPECT_EQ(temporaries(tree, "T"), std::vector<std::string>{});
}

// A matrix of 298 rows and 3998 columns, 2.4 MB, so that writing it takes a
// while.
void write_wide_tree(const Tree& tree) {
  tree.write("S/P000.CBL", source({"DATA DIVISION.", "COPY X."}));
  for (int i = 1; i < 298; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S/P%03d.CBL", i);
    tree.write(name, "");
  }
  std::string members;
  for (int i = 0; i < 3998; ++i) members += line("COPY M" + std::to_string(10000 + i) + ".") + "\n";
  tree.write("C/X.CPY", members);
}

TEST(CarefulOutput, SigkillWhileWritingLeavesNothingBehind) {
  if (!testing_own_binary()) GTEST_SKIP() << "sends POSIX signals";
  Tree tree;
  write_wide_tree(tree);
  const std::vector<std::string> before_run = [&] {
    tree.write(matrix_name(), kPrevious);
    return tree.list("S");
  }();
  bool caught = false;
  for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
    tree.write(matrix_name(), kPrevious);
    BackgroundRun background(tree, {"S/*.CBL", "C/*.CPY"});
    caught = background.stop_while_writing_into(tree.path("S"));
    if (caught) background.send(SIGKILL);
    background.resume();
    FinishedRun run = background.finish();
    EXPECT_EQ(tree.list("S"), before_run);
    if (caught) {
      EXPECT_EQ(run.signal, SIGKILL);
      EXPECT_EQ(tree.read(matrix_name()), kPrevious);
    }
  }
  EXPECT_TRUE(caught) << "no run was caught writing its matrix in 20 tries";
}

// The run with its standard output (and perhaps its standard error) a pipe
// whose reader has gone away before the run writes.
RunResult run_into_closed_pipe(const Tree& tree, bool stderr_too) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  ::close(ends[0]);
  const std::string err_file = tree.root() + ".err";
  const std::string pipe_end = std::to_string(ends[1]);
  std::string command = "cd " + shell_quoted(tree.root()) + " && " + command_under_test() +
                        " 'S/*.CBL' 'C/*.CPY' </dev/null >&" + pipe_end +
                        (stderr_too ? " 2>&" + pipe_end : " 2>" + shell_quoted(err_file));
  int status = std::system(command.c_str());
  ::close(ends[1]);
  RunResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.err = console_text(slurp(err_file));
  std::remove(err_file.c_str());
  return result;
}

TEST(CarefulOutput, AConsoleReaderThatGoesAwayDoesNotEndTheRun) {
  for (bool stderr_too : {false, true}) {
    SCOPED_TRACE(stderr_too ? "standard output and error" : "standard output");
    Tree tree;
    write_small_tree(tree);
    tree.write(matrix_name(), kPrevious);
    RunResult run = run_into_closed_pipe(tree, stderr_too);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(tree.read(matrix_name()), small_matrix());
    EXPECT_EQ(temporaries(tree, "S"), std::vector<std::string>{});
    if (!stderr_too && testing_own_binary()) {
      EXPECT_EQ(run.err,
                "mbrgrid: standard output went away (Broken pipe); the run goes on without it\n");
    }
  }
}

TEST(CarefulOutput, AFileThatReadsWithoutEndIsReadToItsSizeAtOpen) {
  if (!testing_own_binary()) GTEST_SKIP() << "/proc is this platform's";
  Tree tree;
  write_small_tree(tree);
  fs::create_symlink("/proc/self/pagemap", tree.path("S/PAGEMAP.CBL"));
  // A run that hangs ends by SIGALRM.
  FinishedRun run = BackgroundRun(tree, {"S/*.CBL", "C/*.CPY"}).finish();
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, banner() + progress("P.CBL") + progress("PAGEMAP.CBL") + progress("M.CPY") +
                         closing(matrix_name()));
  EXPECT_EQ(run.err,
            "mbrgrid: PAGEMAP.CBL held more than its 0 bytes at open; the rest is not read\n");
  EXPECT_EQ(tree.read(matrix_name()),
            matrix_name() + "," + today() + ",003,001\r\n,M\r\nP       ,D\r\nPAGEMAP ,\r\n");
}

// Everything a run shows on a pseudo-terminal, after `redirection` (shell
// text) has sent some of it elsewhere.
std::string run_on_terminal(const Tree& tree, const std::string& redirection) {
  const std::string command = "cd " + shell_quoted(tree.root()) + " && exec " +
                              command_under_test() + " 'S/*.CBL' 'C/*.CPY' " + redirection;
  int terminal = -1;
  pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0) return "(no pseudo-terminal)";
  if (child == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string shown;
  char buffer[4096];
  // The terminal reads as ended (EIO) once the run has closed it.
  for (ssize_t count; (count = ::read(terminal, buffer, sizeof buffer)) != 0;) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) break;
    shown.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(terminal);
  ::waitpid(child, nullptr, 0);
  return shown;
}

TEST(CarefulOutput, ControlBytesOfNamesShowAsQuestionMarksOnATerminalAndInAFile) {
  if (!testing_own_binary()) GTEST_SKIP() << "runs the binary on a POSIX pseudo-terminal";
  Tree tree;
  const std::string clear = "\x1b[2J";
  tree.write("S/E" + clear + ".CBL", source({"DATA DIVISION.", "COPY " + clear + "."}));
  tree.write("C/M.CPY", "");
  const std::string name_shown = ">> E?[2J.CBL";
  const std::string member_shown = "not among the copy-member files read: ?[2J";

  // Both streams on the terminal: neither lets the escape through.
  std::string both = run_on_terminal(tree, "");
  EXPECT_EQ(both.find('\x1b'), std::string::npos) << both;
  EXPECT_NE(both.find(name_shown), std::string::npos) << both;
  EXPECT_NE(both.find(member_shown), std::string::npos) << both;

  // Standard output to a file, a log that a terminal shows later, gets the
  // names as safely; standard error, still on the terminal, too.
  const std::string out_file = tree.root() + ".out";
  std::string err_only = run_on_terminal(tree, ">" + shell_quoted(out_file));
  std::string out = slurp(out_file);
  std::remove(out_file.c_str());
  EXPECT_NE(out.find(name_shown), std::string::npos) << out;
  EXPECT_EQ(err_only.find('\x1b'), std::string::npos) << err_only;
  EXPECT_NE(err_only.find(member_shown), std::string::npos) << err_only;

  // Neither on a terminal: the same.
  RunResult plain = tree.run({"S/*.CBL", "C/*.CPY"});
  EXPECT_NE(plain.out.find(name_shown), std::string::npos);
  EXPECT_NE(plain.err.find(member_shown), std::string::npos);
}

// The descriptor on which process `pid` has the file at `path` open, or -1.
int descriptor_of(pid_t pid, const std::string& path) {
  std::error_code error;
  const fs::path file = fs::canonical(path, error);
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (fs::read_symlink(entry.path(), error) == file) {
      return std::stoi(entry.path().filename().string());
    }
  }
  return -1;
}

TEST(CarefulOutput, ClosedStandardStreamsAreNotTakenByTheRunsFiles) {
  if (!testing_own_binary()) GTEST_SKIP() << "looks at the process's POSIX descriptors";
  Tree tree;
  // A program long enough to be caught while it is read.
  std::string long_program = line("DATA DIVISION.") + "\n" + line("COPY M.") + "\n";
  long_program.resize(256 * 1024 * 1024, ' ');
  tree.write("S/P.CBL", long_program);
  tree.write("C/M.CPY", "");
  RunOptions closed;
  closed.shell_prefix = "exec <&- >&- 2>&-; ";
  BackgroundRun background(tree, {"S/*.CBL", "C/*.CPY"}, closed);

  int input_fd = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (input_fd < 0 && background.running() && std::chrono::steady_clock::now() < deadline) {
    input_fd = descriptor_of(background.pid(), tree.path("S/P.CBL"));
  }
  ASSERT_TRUE(background.stop()) << "the run ended before it was caught reading";
  input_fd = descriptor_of(background.pid(), tree.path("S/P.CBL"));
  EXPECT_GT(input_fd, 2);
  for (int fd = 0; fd <= 2; ++fd) {
    std::error_code error;
    EXPECT_EQ(fs::read_symlink(
                  "/proc/" + std::to_string(background.pid()) + "/fd/" + std::to_string(fd), error),
              "/dev/null")
        << fd;
  }
  background.resume();
  FinishedRun run = background.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(tree.read(matrix_name()), small_matrix());
}

TEST(CarefulOutput, EveryDescriptorOfTheRunIsClosedOnExec) {
  if (!testing_own_binary()) GTEST_SKIP() << "looks at the process's POSIX descriptors";
  Tree tree;
  write_wide_tree(tree);
  bool caught = false;
  for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
    BackgroundRun background(tree, {"S/*.CBL", "C/*.CPY"});
    caught = background.stop_while_writing_into(tree.path("S"));
    if (!caught) continue;
    const std::string process = "/proc/" + std::to_string(background.pid());
    const std::string root = fs::canonical(tree.root()).string() + "/";
    int checked = 0;
    // The descriptors the run opened itself, on the files of the tree; the
    // test harness hands it others.
    for (const auto& entry : fs::directory_iterator(process + "/fd")) {
      const std::string fd = entry.path().filename().string();
      if (fs::read_symlink(entry.path()).string().rfind(root, 0) != 0) continue;
      std::ifstream info(process + "/fdinfo/" + fd);
      std::string key;
      std::string flags;
      while (info >> key >> flags && key != "flags:") {
      }
      ASSERT_EQ(key, "flags:") << fd;
      EXPECT_NE(std::stoul(flags, nullptr, 8) & O_CLOEXEC, 0u)
          << fd << " -> " << fs::read_symlink(entry.path()).string();
      ++checked;
    }
    // The matrix file and its directory at least.
    EXPECT_GE(checked, 2);
    background.resume();
  }
  EXPECT_TRUE(caught) << "no run was caught writing its matrix in 20 tries";
}

}  // namespace
}  // namespace mbrgrid::e2e
