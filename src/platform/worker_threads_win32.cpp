#include <system_error>

#include "platform/worker_threads.h"

namespace mbrgrid {

// Console interrupts come on a thread of their own here: no mask to set.
bool start_worker(std::vector<std::thread>& threads, std::function<void()> body) {
  try {
    threads.emplace_back(std::move(body));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace mbrgrid
