#include <system_error>

#include "platform/interrupts_posix.h"
#include "platform/worker_threads.h"

namespace mbrgrid {

bool start_worker(std::vector<std::thread>& threads, std::function<void()> body) {
  // A new thread starts with the mask of the one that starts it.
  InterruptsHeld held;
  try {
    threads.emplace_back(std::move(body));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace mbrgrid
