#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/file_system.h"
#include "platform/interrupts_posix.h"

namespace mbrgrid {

namespace {

// The note for the handler, which may call nothing that allocates: the
// directory's descriptor and the short name in a fixed buffer.
char temp_name[64];
volatile sig_atomic_t temp_directory_fd = -1;
volatile sig_atomic_t temp_noted = 0;

// The signals whose default action ends the process and that can be caught.
// SIGPIPE is not among them: it is ignored, so that a console reader that
// goes away shows as a failed write (see stdio_console.cpp). SIGXFSZ neither:
// it is ignored, so that a file size limit fails the write with a reason
// instead of ending the run. Faults (SIGSEGV and the like) stay with the
// runtime, which reports them.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR};

sigset_t ending_signals() {
  sigset_t set;
  ::sigemptyset(&set);
  for (int signal_number : kEndingSignals) ::sigaddset(&set, signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    ::sigaddset(&set, signal_number);
  }
  return set;
}

extern "C" void remove_temp_and_end(int signal_number) {
  if (temp_noted) ::unlinkat(temp_directory_fd, temp_name, 0);
  // The signal is held while this handler runs: raised again with the
  // default action, it ends the process as soon as the handler returns, and
  // the caller sees the process killed by it.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal_number, &default_action, nullptr);
  ::raise(signal_number);
}

}  // namespace

InterruptsHeld::InterruptsHeld() {
  sigset_t held = ending_signals();
  ::sigprocmask(SIG_BLOCK, &held, &saved_);
}

InterruptsHeld::~InterruptsHeld() {
  ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

void note_temporary(int directory_fd, const std::string& name) {
  // Names are made short; a longer one is not noted rather than cut.
  if (name.size() >= sizeof temp_name) return;
  std::memcpy(temp_name, name.c_str(), name.size() + 1);
  temp_directory_fd = directory_fd;
  temp_noted = 1;
}

void forget_temporary() {
  temp_noted = 0;
}

void install_interrupt_cleanup() {
  const sigset_t all = ending_signals();
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (::sigismember(&all, signal_number) != 1) continue;
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) != 0) continue;
    // A signal the caller chose to ignore (nohup, a background job) stays
    // ignored.
    if (previous.sa_handler == SIG_IGN) continue;
    struct sigaction cleanup {};
    cleanup.sa_handler = remove_temp_and_end;
    cleanup.sa_mask = all;
    ::sigaction(signal_number, &cleanup, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace mbrgrid
