// The temporary matrix file as the interrupt handler knows it, shared by the
// POSIX output file and the handler that removes it before the process ends.
#ifndef MBRGRID_PLATFORM_INTERRUPTS_POSIX_H_
#define MBRGRID_PLATFORM_INTERRUPTS_POSIX_H_

#include <signal.h>

#include <string>

namespace mbrgrid {

// Holds the signals that end the process back while the temporary file and
// its note change together, so the handler never finds one without the other.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  sigset_t saved_;
};

// The temporary file `name` in the directory open at `directory_fd`: what the
// handler removes. Called with the interrupts held.
void note_temporary(int directory_fd, const std::string& name);
void forget_temporary();

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_INTERRUPTS_POSIX_H_
