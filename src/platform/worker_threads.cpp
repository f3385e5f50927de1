#include "platform/worker_threads.h"

namespace mbrgrid {

WorkerThreads::WorkerThreads(unsigned count, const std::function<void()>& body) {
  threads_.reserve(count);
  for (unsigned i = 0; i < count; ++i) threads_.emplace_back(body);
}

WorkerThreads::~WorkerThreads() {
  for (std::thread& thread : threads_) thread.join();
}

}  // namespace mbrgrid
