/*
 * Starts threads one at a time until the capped count is reached or `start` first returns false;
 * the destructor joins those that did start.
 */
#include "platform/worker_threads.h"

#include <algorithm>

namespace mbrgrid {

WorkerThreads::WorkerThreads(unsigned count, const std::function<void()>& body, StartWorker start) {
  count = std::min(count, kMostWorkers);
  threads_.reserve(count);
  while (threads_.size() < count && start(threads_, body)) {
  }
}

WorkerThreads::~WorkerThreads() {
  for (std::thread& thread : threads_) thread.join();
}

}  // namespace mbrgrid
