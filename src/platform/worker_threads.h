// Threads of the run's own: started here, and waited for before the object
// that started them is gone.
#ifndef MBRGRID_PLATFORM_WORKER_THREADS_H_
#define MBRGRID_PLATFORM_WORKER_THREADS_H_

#include <functional>
#include <thread>
#include <vector>

namespace mbrgrid {

// The most threads one piece of work starts, whatever number it is asked
// for: beyond it a thread costs more than it brings.
inline constexpr unsigned kMostWorkers = 256;

// Adds a thread running `body` to `threads`, with the signals that end the
// process blocked in it: they are taken by the main thread alone, which
// holds them back while the temporary output file and its note change
// together. False, adding nothing, when the system starts no more threads.
bool start_worker(std::vector<std::thread>& threads, std::function<void()> body);

// start_worker, or what a test puts in its place.
using StartWorker = bool (*)(std::vector<std::thread>& threads, std::function<void()> body);

class WorkerThreads {
 public:
  // Runs `body` on `count` threads, at most kMostWorkers, while the caller
  // goes on; a thread the system cannot start is one fewer, never a failure.
  WorkerThreads(unsigned count, const std::function<void()>& body,
                StartWorker start = start_worker);
  // Waits for every thread to end.
  ~WorkerThreads();
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;

  // How many threads run `body`: 0 when not one could start.
  unsigned started() const { return static_cast<unsigned>(threads_.size()); }

 private:
  std::vector<std::thread> threads_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_WORKER_THREADS_H_
