/*
 * Runs a shell command in a forked child and lets a test steer it by signals and watch it through
 * /proc and its output files. The constructor starts the child; reap() and stop() are where its
 * end is noticed, and they record it once in reaped_, wait_status_ and peak_rss_kib_ for finish()
 * to report. A reaped pid may be given to another process, so signals go out only while reaped_ is
 * false. The output files last until the destructor, so they can be read during and after the run.
 */
#include "background_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace mbrgrid::e2e {

namespace fs = std::filesystem;

namespace {

constexpr uid_t kUnprivilegedId = 65534;
constexpr unsigned kTimeLimitSeconds = 300;

bool have_setpriv() {
  return std::system("command -v setpriv >/dev/null 2>&1") == 0;
}

}  // namespace

bool testing_own_binary() {
  const char* command = std::getenv("MBRGRID_COMMAND");
  return command == nullptr || *command == '\0';
}

bool hand_tree_to_unprivileged_user(const Tree& tree) {
  if (::geteuid() != 0) return true;
  // Checked before any owner changes, so a false return leaves the tree as it was.
  if (!have_setpriv()) return false;
  ::lchown(tree.root().c_str(), kUnprivilegedId, kUnprivilegedId);
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(tree.root(), ignored)) {
    ::lchown(entry.path().c_str(), kUnprivilegedId, kUnprivilegedId);
  }
  return true;
}

BackgroundRun::BackgroundRun(const Tree& tree, const std::vector<std::string>& arguments,
                             const RunOptions& options) {
  // Beside the tree, not in it, so that no search finds them.
  out_path_ = tree.root() + ".run.out";
  err_path_ = tree.root() + ".run.err";
  // The prefix runs in the shell itself, so limits set there carry over. exec then replaces the
  // shell, which makes pid_ the process that signals and memory figures concern.
  std::string command = options.shell_prefix + "exec ";
  if (options.unprivileged && ::geteuid() == 0) {
    command += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  command += command_under_test();
  for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
  // Everything the child needs is made before the fork.
  const std::string directory = tree.root();
  pid_ = ::fork();
  if (pid_ != 0) return;
  // The child: only calls that are safe after a fork.
  int in = ::open("/dev/null", O_RDONLY);
  int out = ::open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = ::open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0 || ::chdir(directory.c_str()) != 0) ::_exit(127);
  ::dup2(in, 0);
  ::dup2(out, 1);
  ::dup2(err, 2);
  // The run meets signals as it would from a terminal, whatever the test
  // runner inherited.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal_number, SIG_DFL);
  // The signal mask survives exec: a signal blocked in the test runner would otherwise stay
  // pending in the run.
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // A run that hangs ends by SIGALRM, which the test then reports.
  ::alarm(kTimeLimitSeconds);
  ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

BackgroundRun::~BackgroundRun() {
  // SIGKILL ends a stopped process too, so the blocking reap below returns even for a run never
  // resumed.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    reap(true);
  }
  std::error_code ignored;
  fs::remove(out_path_, ignored);
  fs::remove(err_path_, ignored);
}

std::string BackgroundRun::out() const {
  return console_text(slurp(out_path_));
}

bool BackgroundRun::running() {
  return !reap(false);
}

bool BackgroundRun::reap(bool wait) {
  if (reaped_) return true;
  int status = 0;
  struct rusage usage {};
  pid_t done = ::wait4(pid_, &status, wait ? 0 : WNOHANG, &usage);
  // With WNOHANG, wait4 returns 0 while the process is still going.
  if (done != pid_) return false;
  reaped_ = true;
  wait_status_ = status;
  peak_rss_kib_ = usage.ru_maxrss;
  return true;
}

bool BackgroundRun::wait_for_out(std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    if (out().find(text) != std::string::npos) return true;
    // The run may have written between the search above and its end, so the now final output is
    // searched once more.
    if (reap(false)) return out().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

bool BackgroundRun::stop() {
  if (reaped_) return false;
  ::kill(pid_, SIGSTOP);
  int status = 0;
  struct rusage usage {};
  // SIGSTOP takes effect some time after kill returns; WUNTRACED makes wait4 report the stop as
  // well as an end.
  pid_t done = ::wait4(pid_, &status, WUNTRACED, &usage);
  if (done != pid_) return false;
  if (WIFSTOPPED(status)) return true;
  // This wait4 has consumed the exit status, so it is recorded here; a later reap() could not get
  // it again.
  reaped_ = true;
  wait_status_ = status;
  peak_rss_kib_ = usage.ru_maxrss;
  return false;
}

void BackgroundRun::resume() {
  if (!reaped_) ::kill(pid_, SIGCONT);
}

void BackgroundRun::send(int signal) {
  if (!reaped_) ::kill(pid_, signal);
}

bool BackgroundRun::writing_into(const std::string& directory) const {
  std::error_code error;
  // The links in /proc show resolved absolute paths, hence canonical. The final slash keeps a
  // directory S from matching S2/file.
  const std::string prefix = fs::canonical(directory, error).string() + "/";
  const std::string process = "/proc/" + std::to_string(pid_);
  for (const auto& entry : fs::directory_iterator(process + "/fd", error)) {
    // An unnamed file shows as "DIR/#12345 (deleted)".
    if (fs::read_symlink(entry.path(), error).string().rfind(prefix, 0) != 0) continue;
    std::ifstream info(process + "/fdinfo/" + entry.path().filename().string());
    std::string key;
    std::string flags;
    while (info >> key >> flags && key != "flags:") {
    }
    // The flags are octal: 0100001 masked with O_ACCMODE gives 1, O_WRONLY, so that file counts.
    if (key == "flags:" && (std::stoul(flags, nullptr, 8) & O_ACCMODE) != O_RDONLY) return true;
  }
  return false;
}

bool BackgroundRun::stop_while_writing_into(const std::string& directory) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    // The file may be closed or renamed before the stop takes hold, so it is looked for again. If
    // it is gone, the result is false but the process remains stopped, and the caller must resume
    // it before finish().
    if (writing_into(directory)) return stop() && writing_into(directory);
    if (reap(false)) return false;
  }
  return false;
}

FinishedRun BackgroundRun::finish() {
  // Returns at once if the run was reaped earlier, but waits without end on one left stopped.
  reap(true);
  FinishedRun result;
  if (WIFEXITED(wait_status_)) result.status = WEXITSTATUS(wait_status_);
  if (WIFSIGNALED(wait_status_)) result.signal = WTERMSIG(wait_status_);
  result.peak_rss_kib = peak_rss_kib_;
  result.out = console_text(slurp(out_path_));
  result.err = console_text(slurp(err_path_));
  return result;
}

}  // namespace mbrgrid::e2e
