// Threads of the run's own: started here, and waited for before the object
// that started them is gone.
#ifndef MBRGRID_PLATFORM_WORKER_THREADS_H_
#define MBRGRID_PLATFORM_WORKER_THREADS_H_

#include <functional>
#include <thread>
#include <vector>

namespace mbrgrid {

class WorkerThreads {
 public:
  // Runs `body` on `count` threads while the caller goes on.
  WorkerThreads(unsigned count, const std::function<void()>& body);
  // Waits for every thread to end.
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

 private:
  std::vector<std::thread> threads_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_WORKER_THREADS_H_
