// Runs of the binary that a test can act on while they go on: stop and
// resume the process, send it a signal, watch its output, change its files,
// and learn at the end how it ended and how much memory it took.
#ifndef MBRGRID_TESTS_E2E_BACKGROUND_RUN_H_
#define MBRGRID_TESTS_E2E_BACKGROUND_RUN_H_

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e_support.h"

namespace mbrgrid::e2e {

struct RunOptions {
  // Shell text run first in the shell that starts the binary ("ulimit -f 1; ").
  std::string shell_prefix;
  // Run as the unprivileged user (see hand_tree_to_unprivileged_user) when
  // the tests run as root.
  bool unprivileged = false;
};

struct FinishedRun : RunResult {
  int signal = 0;         // the signal that ended the run; 0 when it exited
  long peak_rss_kib = 0;  // the process's peak resident memory
};

// True when the binary under test is the one this build made, not one named
// by MBRGRID_COMMAND (such as a Windows build under wine): the cases that
// depend on POSIX signals, permissions and memory use need it.
bool testing_own_binary();

// Gives every file of the tree to the unprivileged user, so that permission
// bits the test then takes away bind that user. False when the tests run as
// root and there is no way to run as another user.
bool hand_tree_to_unprivileged_user(const Tree& tree);

// A run of the binary in `tree`, started at once. A run still going after
// five minutes is ended by SIGALRM.
class BackgroundRun {
 public:
  BackgroundRun(const Tree& tree, const std::vector<std::string>& arguments,
                const RunOptions& options = {});
  // Kills and reaps a run still going.
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  pid_t pid() const { return pid_; }
  // Standard output so far.
  std::string out() const;
  // False once the process has ended.
  bool running();
  // Waits until standard output holds `text`: false when the run ends first
  // or a minute passes.
  bool wait_for_out(std::string_view text);
  // Stops the process and waits until it is stopped: false when it ended
  // first.
  bool stop();
  void resume();
  void send(int signal);
  // True when the process has a file in `directory` open for writing (its
  // temporary matrix file, named or not).
  bool writing_into(const std::string& directory) const;
  // Waits until the process writes into `directory` and stops it there:
  // false when the run ends first, or has closed the file once stopped.
  bool stop_while_writing_into(const std::string& directory);
  // Waits for the end of the run.
  FinishedRun finish();

 private:
  // Reaps the process if it has ended (or waits for it): true once reaped.
  bool reap(bool wait);

  pid_t pid_ = -1;
  std::string out_path_;
  std::string err_path_;
  bool reaped_ = false;
  int wait_status_ = 0;
  long peak_rss_kib_ = 0;
};

}  // namespace mbrgrid::e2e

#endif  // MBRGRID_TESTS_E2E_BACKGROUND_RUN_H_
